// String list storage, sorted insertion and case-insensitive look-up.
#include "platform/system/StringList.h"

#include <algorithm>

#include "platform/system/Exceptions.h"

namespace {
char16_t FoldAscii(char16_t c) {
    // Only a to z change; accented and other letters compare by their exact code unit.
    return (c >= u'a' && c <= u'z') ? c - u'a' + u'A' : c;
}
} // namespace

// Compares UTF-16 code units after folding to capitals, so an underscore sorts after the letters.
// When one text begins the other, the shorter comes first: "ab" against "ABC" gives -1.
int CompareTextAscii(std::u16string_view a, std::u16string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t x = FoldAscii(a[i]), y = FoldAscii(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

const TStringList::Item& TStringList::At(int32_t index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds");
    return items_[static_cast<size_t>(index)];
}

const String& TStringList::Strings(int32_t index) const {
    return At(index).Str;
}
TObject* TStringList::Objects(int32_t index) const {
    return At(index).Obj;
}

void TStringList::SetString(int32_t index, const String& s) {
    // Called only for its bounds check, which raises EListError before anything is changed.
    At(index);
    items_[static_cast<size_t>(index)].Str = s;
    // The new text may belong elsewhere or repeat another key, so after this the entry can have
    // another index or be dropped as a duplicate.
    if (sorted_)
        Sort();
}

void TStringList::SetObject(int32_t index, TObject* object) {
    At(index);
    items_[static_cast<size_t>(index)].Obj = object;
}

int32_t TStringList::Add(const String& s) {
    return AddObject(s, nullptr);
}

int32_t TStringList::AddObject(const String& s, TObject* object) {
    if (!sorted_) {
        items_.push_back({s, object});
        return Count() - 1;
    }
    int32_t index = 0;
    // For a duplicate key the object passed in is not stored; the existing entry keeps its own.
    if (Find(s, index))
        return index;
    items_.insert(items_.begin() + index, Item{s, object});
    return index;
}

void TStringList::Delete(int32_t index) {
    At(index);
    items_.erase(items_.begin() + index);
}

void TStringList::Exchange(int32_t a, int32_t b) {
    At(a);
    At(b);
    std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

void TStringList::SetSorted(bool sorted) {
    // Only the change from unsorted to sorted does the work; switching sorting off leaves the
    // entries in their present order.
    if (sorted && !sorted_) {
        sorted_ = true;
        Sort();
    }
    sorted_ = sorted;
}

void TStringList::Sort() {
    // The sort must be stable, so that among equal keys the earliest entry comes first and
    // survives the removal below: "b", "A", "a" becomes "A", "b".
    std::stable_sort(items_.begin(), items_.end(), [](const Item& x, const Item& y) {
        return CompareTextAscii(x.Str, y.Str) < 0;
    });
    // Duplicates are ignored in a sorted list: keep the first of each key.
    items_.erase(std::unique(items_.begin(), items_.end(),
                             [](const Item& x, const Item& y) {
                                 return CompareTextAscii(x.Str, y.Str) == 0;
                             }),
                 items_.end());
}

bool TStringList::Find(const String& key, int32_t& index) const {
    int32_t lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        int32_t mid = (lo + hi) / 2;
        int c = CompareTextAscii(items_[static_cast<size_t>(mid)].Str, key);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            // The search goes on to the left after a match, so lo ends at the first equal entry.
            // Without a match it ends at the insert place: for "D" in A, C, E it tries C, then E,
            // and answers index 2.
            if (c == 0)
                found = true;
        }
    }
    index = lo;
    return found;
}

int32_t TStringList::IndexOf(const String& s) const {
    // The binary search relies on sorted order, so an unsorted list is scanned from the front
    // instead.
    if (sorted_) {
        int32_t index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int32_t i = 0; i < Count(); ++i)
        if (CompareTextAscii(items_[static_cast<size_t>(i)].Str, s) == 0)
            return i;
    return -1;
}
