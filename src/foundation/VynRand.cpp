// Shuffles of string lists and integer vectors.
#include "foundation/VynRand.h"

#include <utility>

#include "platform/system/Exceptions.h"
#include "platform/system/Random.h"

namespace {
// Signed, so an empty vector gives -1 and even a Last of 0 fails the range checks.
int64_t HighIndex(const std::vector<int32_t>& V) {
    return static_cast<int64_t>(V.size()) - 1;
}
} // namespace

void ShuffleStrings(TStringList& List) {
    for (int32_t i = List.Count() - 1; i >= 1; --i) {
        auto j = static_cast<int32_t>(Random(static_cast<uint32_t>(i) + 1));
        List.Exchange(i, j);
    }
}

void ShuffleIntArray(std::vector<int32_t>& V, uint16_t Last) {
    if (Last > HighIndex(V))
        throw Exception("Subscript expression out of bounds in ShuffleIntArray");
    for (uint32_t i = Last; i >= 1; --i) {
        // The draw is below i, so a position is never exchanged with itself; a Last of 0 draws
        // nothing.
        uint32_t j = Random(i);
        std::swap(V[i], V[j]);
    }
}

void MakeShuffledVector(std::vector<int32_t>& V, int32_t Base, uint16_t Last) {
    if (Last > HighIndex(V))
        throw Exception("Subscript expression out of bounds in MakeShuffledVector");
    // The counter is wider than Last: a 16-bit one would wrap at 65535 and never end the loop.
    for (uint32_t i = 0; i <= Last; ++i)
        V[i] = Base + static_cast<int32_t>(i);
    ShuffleIntArray(V, Last);
}

void MakeShuffledVectorAll(std::vector<int32_t>& V, int32_t Base) {
    // For an empty vector the cast turns -1 into 65535, which MakeShuffledVector rejects with its
    // exception.
    MakeShuffledVector(V, Base, static_cast<uint16_t>(HighIndex(V)));
}
