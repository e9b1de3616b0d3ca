// Priority insertion from the tail and data searches from the head.
#include "foundation/PriList.h"

void TPriList::InsertByPriority(TPriNode* Node) {
    TVynNode* p = Prev(nullptr);
    while (p && Node->Priority < static_cast<TPriNode*>(p)->Priority)
        p = Prev(p);
    InsertAfter(p, Node);
}

TPriDataNode* TPriDataList::FindData(const void* AData) const {
    for (TVynNode* n = Head; n; n = n->Next) {
        auto* d = static_cast<TPriDataNode*>(n);
        if (d->Data == AData)
            return d;
    }
    return nullptr;
}

TPriDataNode* TPriDataList::FindDataPriority(const void* AData, uint16_t APriority) const {
    for (TVynNode* n = Head; n; n = n->Next) {
        auto* d = static_cast<TPriDataNode*>(n);
        if (d->Data == AData && d->Priority == APriority)
            return d;
    }
    return nullptr;
}
