// The program's counted doubly linked lists: TVynList owns its nodes and frees them through
// their virtual destructor; removal only unlinks. TDataList searches by data reference.
#pragma once

#include <cstdint>

#include "platform/system/Types.h"

class TVynNode : public TObject {
public:
    TVynNode* Next = nullptr;
    TVynNode* Prev = nullptr;
};

class TVynList : public TObject {
public:
    int32_t Count = 0;
    TVynNode* Head = nullptr;
    TVynNode* Tail = nullptr;

    TVynList() = default;
    TVynList(const TVynList&) = delete;
    TVynList& operator=(const TVynList&) = delete;
    ~TVynList() override;

    TVynNode* AddFirst(TVynNode* Node);
    TVynNode* AddLast(TVynNode* Node);
    TVynNode* RemoveFirst();
    TVynNode* RemoveLast();
    void Remove(TVynNode* Node);
    void InsertAfter(TVynNode* After, TVynNode* Node);
    // Walks: Next(nullptr) is the head, Prev(nullptr) the tail.
    TVynNode* Next(TVynNode* Node) const { return Node ? Node->Next : Head; }
    TVynNode* Prev(TVynNode* Node) const { return Node ? Node->Prev : Tail; }
    bool Contains(const TVynNode* Node) const;
    bool IsEmpty() const { return Head == nullptr; }
    void Clear();
};

// The first node from the head, taken as NodeType, for which Match holds; nullptr when none.
// Every search of the program's lists walks this way, so the nearest match to the head wins.
template <class NodeType, class Pred> NodeType* FindNode(const TVynList& List, Pred Match) {
    for (TVynNode* n = List.Head; n; n = n->Next)
        if (Match(*static_cast<NodeType*>(n)))
            return static_cast<NodeType*>(n);
    return nullptr;
}

class TDataNode : public TVynNode {
public:
    explicit TDataNode(void* AData) : Data(AData) {}
    void* Data;
};

class TDataList : public TVynList {
public:
    TDataNode* FindData(const void* AData) const;
};
