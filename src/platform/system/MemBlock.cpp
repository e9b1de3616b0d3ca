// Movable memory blocks over the C heap. Blocks never move or get discarded on their own:
// only GlobalReAlloc discards, so an address stays valid from GlobalLock to GlobalUnlock.
// Includes MemBlock.h and the standard library.
#include "platform/system/MemBlock.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

// While Discarded is set, Bytes is null and Size is 0, so the handle outlives its content.
struct TMemBlock {
    unsigned char* Bytes = nullptr;
    size_t Size = 0;
    uint32_t Locks = 0;
    bool Discardable = false;
    bool Discarded = false;
};

namespace {

std::atomic<int> failCountdown{0};
std::atomic<int> blockCount{0};

// Counts down an armed failure; true when this request is the one that fails.
bool InjectedFailure() {
    int n = failCountdown.load();
    while (n > 0) {
        // A failed exchange reloads n, so concurrent requests each take their own step. Armed with
        // 2, the first request moves 2 to 1 and passes, the second moves 1 to 0 and fails, and
        // later ones see 0 and pass.
        if (failCountdown.compare_exchange_weak(n, n - 1))
            return n == 1;
    }
    return false;
}

} // namespace

HGLOBAL GlobalAlloc(uint32_t Flags, size_t Bytes) {
    if (InjectedFailure())
        return nullptr;
    auto* block = new (std::nothrow) TMemBlock;
    if (!block)
        return nullptr;
    block->Discardable = (Flags & GMEM_DISCARDABLE) != 0;
    if (Bytes == 0) {
        block->Discarded = true;
    } else {
        block->Bytes = static_cast<unsigned char*>((Flags & GMEM_ZEROINIT) ? std::calloc(Bytes, 1)
                                                                           : std::malloc(Bytes));
        if (!block->Bytes) {
            delete block;
            return nullptr;
        }
        block->Size = Bytes;
    }
    // Counted only once the block is complete; the failure paths return earlier, which keeps the
    // count in step with GlobalFree.
    ++blockCount;
    return block;
}

HGLOBAL GlobalReAlloc(HGLOBAL Block, size_t Bytes, uint32_t Flags) {
    if (!Block)
        return nullptr;
    // Tested before the size, so Bytes is ignored here and a 0 does not discard the block.
    if (Flags & GMEM_MODIFY) {
        Block->Discardable = (Flags & GMEM_DISCARDABLE) != 0;
        return Block;
    }
    if (Bytes == 0) {
        if (!(Flags & GMEM_MOVEABLE) || Block->Locks > 0)
            return nullptr;
        std::free(Block->Bytes);
        Block->Bytes = nullptr;
        Block->Size = 0;
        Block->Discarded = true;
        return Block;
    }
    // Growth may need a new address, so a locked block refuses it unless the caller passes
    // GMEM_MOVEABLE.
    if (Block->Locks > 0 && !(Flags & GMEM_MOVEABLE) && Bytes > Block->Size)
        return nullptr;
    if (InjectedFailure())
        return nullptr;
    // A discarded block has null Bytes, for which realloc acts as malloc. The result stays in a
    // local until it is known good, because a failed realloc leaves the old bytes allocated.
    auto* bytes = static_cast<unsigned char*>(std::realloc(Block->Bytes, Bytes));
    if (!bytes)
        return nullptr;
    // Block->Size must still be the old size here: growing from 10 to 16 clears bytes 10 to 15,
    // and a discarded block is cleared whole.
    if ((Flags & GMEM_ZEROINIT) && Bytes > Block->Size)
        std::memset(bytes + Block->Size, 0, Bytes - Block->Size);
    Block->Bytes = bytes;
    Block->Size = Bytes;
    Block->Discarded = false;
    return Block;
}

void* GlobalLock(HGLOBAL Block) {
    if (!Block || Block->Discarded)
        return nullptr;
    // The count stops at 255 so that it cannot spill into the flag bits GlobalFlags combines it
    // with.
    if (Block->Locks < GMEM_LOCKCOUNT)
        ++Block->Locks;
    return Block->Bytes;
}

bool GlobalUnlock(HGLOBAL Block) {
    if (!Block || Block->Locks == 0)
        return false;
    return --Block->Locks > 0;
}

uint32_t GlobalFlags(HGLOBAL Block) {
    if (!Block)
        return GMEM_INVALID_HANDLE;
    return Block->Locks | (Block->Discardable ? GMEM_DISCARDABLE : 0) |
           (Block->Discarded ? GMEM_DISCARDED : 0);
}

size_t GlobalSize(HGLOBAL Block) {
    return Block && !Block->Discarded ? Block->Size : 0;
}

HGLOBAL GlobalFree(HGLOBAL Block) {
    if (Block) {
        std::free(Block->Bytes);
        delete Block;
        --blockCount;
    }
    return nullptr;
}

void MemBlockFailAfter(int Countdown) {
    failCountdown = Countdown > 0 ? Countdown : 0;
}

int MemBlockCount() {
    return blockCount.load();
}
