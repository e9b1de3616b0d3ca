// Lists kept in ascending unsigned 16-bit priority; a new node goes after its equals.
#pragma once

#include "foundation/VYNList.h"

class TPriNode : public TVynNode {
public:
    explicit TPriNode(uint16_t APriority) : Priority(APriority) {}
    uint16_t Priority;
};

class TPriDataNode : public TPriNode {
public:
    TPriDataNode(uint16_t APriority, void* AData) : TPriNode(APriority), Data(AData) {}
    void* Data;
};

class TPriList : public TVynList {
public:
    // Node must not be nil.
    void InsertByPriority(TPriNode* Node);
};

class TPriDataList : public TPriList {
public:
    TPriDataNode* FindData(const void* AData) const;
    TPriDataNode* FindDataPriority(const void* AData, uint16_t APriority) const;
};
