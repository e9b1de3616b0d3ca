// Priority insertion from the tail and data searches from the head.
#include "foundation/PriList.h"

void TPriList::InsertByPriority(TPriNode* Node) {
    TVynNode* p = Prev(nullptr);
    // The strict comparison stops at an equal priority: adding 3 to 1, 3, 5 passes only the 5 and
    // lands behind the old 3. If p runs out to null, InsertAfter puts Node at the head.
    while (p && Node->Priority < static_cast<TPriNode*>(p)->Priority)
        p = Prev(p);
    InsertAfter(p, Node);
}

TPriDataNode* TPriDataList::FindData(const void* AData) const {
    return FindNode<TPriDataNode>(*this,
                                  [AData](const TPriDataNode& d) { return d.Data == AData; });
}

// The same Data may be listed under several priorities, so both must match.
TPriDataNode* TPriDataList::FindDataPriority(const void* AData, uint16_t APriority) const {
    return FindNode<TPriDataNode>(*this, [AData, APriority](const TPriDataNode& d) {
        return d.Data == AData && d.Priority == APriority;
    });
}
