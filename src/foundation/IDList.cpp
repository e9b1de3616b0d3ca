// Id storage and search; only "a" to "z" are upper-cased, so accented letters match exactly.
#include "foundation/IDList.h"

#include "platform/system/Text.h"

void TIDNode::SetID(const String& Value) {
    ID = UpperCase(Value);
}

TIDNode* TIDList::Find(const String& AID) const {
    const String key = UpperCase(AID);
    return FindNode<TIDNode>(*this, [&key](const TIDNode& d) { return d.ID == key; });
}
