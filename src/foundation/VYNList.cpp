// Linking, unlinking and searching of the plain and data lists.
#include "foundation/VYNList.h"

// Nodes still linked are deleted here, so one that must outlive the list has to be removed first.
TVynList::~TVynList() {
    Clear();
}

// Both links are overwritten, so Node must not be in a list at the time.
TVynNode* TVynList::AddFirst(TVynNode* Node) {
    if (!Node)
        return nullptr;
    ++Count;
    Node->Next = Head;
    Node->Prev = nullptr;
    if (Head)
        Head->Prev = Node;
    else
        Tail = Node;
    Head = Node;
    return Node;
}

TVynNode* TVynList::AddLast(TVynNode* Node) {
    if (!Node)
        return nullptr;
    ++Count;
    Node->Prev = Tail;
    Node->Next = nullptr;
    if (Tail)
        Tail->Next = Node;
    else
        Head = Node;
    Tail = Node;
    return Node;
}

// The unlinked node passes to the caller, who must delete it or list it again.
TVynNode* TVynList::RemoveFirst() {
    TVynNode* node = Head;
    if (!node)
        return nullptr;
    --Count;
    Head = node->Next;
    node->Next = nullptr;
    if (Head)
        Head->Prev = nullptr;
    else
        Tail = nullptr;
    return node;
}

TVynNode* TVynList::RemoveLast() {
    TVynNode* node = Tail;
    if (!node)
        return nullptr;
    --Count;
    Tail = node->Prev;
    node->Prev = nullptr;
    if (Tail)
        Tail->Next = nullptr;
    else
        Head = nullptr;
    return node;
}

// Node must belong to this list, which is not checked. Head and tail are handled first, so the
// last branch can rely on both neighbours being there. Null on an empty list equals Head and
// changes nothing.
void TVynList::Remove(TVynNode* Node) {
    if (Node == Head) {
        RemoveFirst();
    } else if (Node == Tail) {
        RemoveLast();
    } else if (Node) {
        --Count;
        Node->Prev->Next = Node->Next;
        Node->Next->Prev = Node->Prev;
        Node->Prev = nullptr;
        Node->Next = nullptr;
    }
}

void TVynList::InsertAfter(TVynNode* After, TVynNode* Node) {
    if (!Node)
        return;
    if (!After) {
        AddFirst(Node);
    } else if (!After->Next) {
        AddLast(Node);
    } else {
        ++Count;
        Node->Next = After->Next;
        Node->Prev = After;
        // The old follower is reached through After->Next, so its back link must be set before
        // that field is overwritten.
        After->Next->Prev = Node;
        After->Next = Node;
    }
}

bool TVynList::Contains(const TVynNode* Node) const {
    if (!Node)
        return false;
    for (TVynNode* n = Head; n; n = n->Next)
        if (n == Node)
            return true;
    return false;
}

void TVynList::Clear() {
    // Each node is unlinked before it is deleted, so the list holds no dangling link while the
    // destructor runs.
    while (TVynNode* node = RemoveFirst())
        delete node;
    Count = 0;
}

TDataNode* TDataList::FindData(const void* AData) const {
    return FindNode<TDataNode>(*this, [AData](const TDataNode& d) { return d.Data == AData; });
}
