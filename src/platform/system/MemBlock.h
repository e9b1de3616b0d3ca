// Movable memory blocks in place of the system's global memory handles: a block is absent,
// discarded (its bytes gone, the handle kept), loaded, or locked at a fixed address.
// Includes only the standard library.
#pragma once

#include <cstddef>
#include <cstdint>

struct TMemBlock;
using HGLOBAL = TMemBlock*;

// Allocation and reallocation flags.
constexpr uint32_t GMEM_FIXED = 0x0000;
constexpr uint32_t GMEM_MOVEABLE = 0x0002;
constexpr uint32_t GMEM_ZEROINIT = 0x0040;
constexpr uint32_t GMEM_MODIFY = 0x0080;
constexpr uint32_t GMEM_DISCARDABLE = 0x0100;
// GlobalFlags answers: the low byte is the lock count.
constexpr uint32_t GMEM_LOCKCOUNT = 0x00FF;
constexpr uint32_t GMEM_DISCARDED = 0x4000;
constexpr uint32_t GMEM_INVALID_HANDLE = 0x8000;

// A new block of Bytes bytes, or nullptr when there is no memory for it. A block of 0 bytes
// is allocated discarded, as the system does.
HGLOBAL GlobalAlloc(uint32_t Flags, size_t Bytes);
// Three uses: Bytes 0 with GMEM_MOVEABLE discards a discardable unlocked block (the handle
// stays); GMEM_MODIFY changes only the discardable attribute; otherwise the block takes Bytes
// bytes (a discarded block gets content again), new bytes zeroed with GMEM_ZEROINIT.
// Returns Block, or nullptr on failure, which leaves the block as it was.
HGLOBAL GlobalReAlloc(HGLOBAL Block, size_t Bytes, uint32_t Flags);
// The block's address, counting one lock; nullptr for a discarded block or no block.
void* GlobalLock(HGLOBAL Block);
// Takes one lock off; answers whether the block is still locked.
bool GlobalUnlock(HGLOBAL Block);
// The lock count in the low byte, GMEM_DISCARDABLE and GMEM_DISCARDED as they apply;
// GMEM_INVALID_HANDLE for no block.
uint32_t GlobalFlags(HGLOBAL Block);
// The block's size in bytes; 0 for a discarded block or no block.
size_t GlobalSize(HGLOBAL Block);
// Frees the block; answers nullptr.
HGLOBAL GlobalFree(HGLOBAL Block);

// For tests: the allocation or growth that comes Countdown requests from now fails (1 = the
// next one); 0 switches the failure off.
void MemBlockFailAfter(int Countdown);
// For tests: the number of blocks currently allocated.
int MemBlockCount();
