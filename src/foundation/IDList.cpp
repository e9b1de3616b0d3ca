// Id storage and search; only "a" to "z" are upper-cased, so accented letters match exactly.
#include "foundation/IDList.h"

#include "platform/system/Text.h"

void TIDNode::SetID(const String& Value) {
    ID = UpperCase(Value);
}

TIDNode* TIDList::Find(const String& AID) const {
    const String key = UpperCase(AID);
    for (TVynNode* n = Head; n; n = n->Next) {
        auto* d = static_cast<TIDNode*>(n);
        if (d->ID == key)
            return d;
    }
    return nullptr;
}
