// Lists of nodes named by an id kept upper-cased (ASCII letters only), searched by id.
#pragma once

#include "foundation/VYNList.h"

class TIDNode : public TVynNode {
public:
    explicit TIDNode(const String& AID) { SetID(AID); }
    void SetID(const String& Value);
    String ID;
};

class TIDList : public TVynList {
public:
    TIDNode* Find(const String& AID) const;
};
