// TStringList: strings with attached object references, optionally kept sorted.
// Includes only Types.h and the standard library.
#pragma once

#include <vector>

#include "platform/system/Types.h"

class TStringList : public TObject {
public:
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    const String& Strings(int32_t index) const;
    void SetString(int32_t index, const String& s);
    TObject* Objects(int32_t index) const;
    void SetObject(int32_t index, TObject* object);

    // Appends (or, when sorted, inserts in order); a sorted list ignores a duplicate key and
    // answers the index of the entry already there.
    int32_t Add(const String& s);
    int32_t AddObject(const String& s, TObject* object);
    void Delete(int32_t index);
    void Clear() { items_.clear(); }
    // Swaps two entries, strings and objects together.
    void Exchange(int32_t a, int32_t b);

    // Sorted mode compares keys without regard to ASCII case.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    // Binary search in a sorted list: true when found; Index is the match or the insert place.
    bool Find(const String& key, int32_t& index) const;
    // Index of the first entry equal to S (ASCII case ignored), or -1.
    int32_t IndexOf(const String& s) const;

private:
    struct Item {
        String Str;
        TObject* Obj = nullptr;
    };
    const Item& At(int32_t index) const;
    void Sort();
    std::vector<Item> items_;
    bool sorted_ = false;
};

// Compares without regard to ASCII case: negative, 0 or positive.
int CompareTextAscii(std::u16string_view a, std::u16string_view b);
