// Movable global memory blocks: allocate, lock to get a fixed address,
// unlock, free. The wave input service fills a locked block in place, so an
// address must stay put from GlobalLock until the block is freed.
#pragma once

#include <cstddef>
#include <cstdint>

struct GlobalBlock;
using HGLOBAL = GlobalBlock*;

inline constexpr std::uint32_t GMEM_MOVEABLE = 0x0002;
inline constexpr std::uint32_t GMEM_DDESHARE = 0x2000;

HGLOBAL GlobalAlloc(std::uint32_t flags, std::size_t bytes);
void* GlobalLock(HGLOBAL block);
bool GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);  // null on success, the block on failure

// Releases a block the one way the program does: unlocks it if `address` is
// its locked address, frees it and forgets both, so it cannot be released
// twice. Nothing happens for a null handle.
template <typename T>
void ReleaseBlock(HGLOBAL& handle, T*& address) {
  if (!handle) return;
  if (address) GlobalUnlock(handle);
  GlobalFree(handle);
  handle = nullptr;
  address = nullptr;
}
