// Global memory blocks on the free store. A block never moves, so the address
// GlobalLock hands out stays valid until GlobalFree, as the wave input service
// needs when it fills a block in place.
#include "platform/wavein/GlobalMemory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "platform/wavein/GlobalMemoryFaults.h"

struct GlobalBlock {
  std::unique_ptr<std::byte[]> bytes;
  std::size_t lockCount = 0;
};

namespace {

// Fresh blocks are filled with this instead of zeros, so code that wrongly
// relies on zero-filled memory shows up in tests rather than by luck.
constexpr unsigned char kFreshFill = 0xA5;

struct Registry {
  std::mutex mutex;
  std::unordered_set<GlobalBlock*> live;
  int allocsUntilFailure = 0;  // 0: disarmed
  int locksUntilFailure = 0;
  std::size_t rejectedReleases = 0;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// True when the armed trigger fires on this call.
bool Fires(int& countdown) {
  if (countdown == 0) return false;
  return --countdown == 0;
}

}  // namespace

HGLOBAL GlobalAlloc(std::uint32_t /*flags*/, std::size_t bytes) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  if (Fires(registry.allocsUntilFailure)) return nullptr;
  auto block = std::make_unique<GlobalBlock>();
  // At least one byte, so that even an empty block has an address of its own.
  block->bytes.reset(new (std::nothrow) std::byte[std::max<std::size_t>(bytes, 1)]);
  if (!block->bytes) return nullptr;
  std::memset(block->bytes.get(), kFreshFill, std::max<std::size_t>(bytes, 1));
  registry.live.insert(block.get());
  return block.release();
}

void* GlobalLock(HGLOBAL block) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  if (!registry.live.contains(block)) return nullptr;
  if (Fires(registry.locksUntilFailure)) return nullptr;
  ++block->lockCount;
  return block->bytes.get();
}

// Returns true while the block stays locked, false once it is unlocked (or
// when the handle names no block, which is also counted as rejected).
bool GlobalUnlock(HGLOBAL block) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  if (!registry.live.contains(block) || block->lockCount == 0) {
    ++registry.rejectedReleases;
    return false;
  }
  return --block->lockCount != 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  if (registry.live.erase(block) == 0) {
    ++registry.rejectedReleases;
    return block;
  }
  delete block;
  return nullptr;
}

namespace globalmemory {

void FailNthAlloc(int n) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  registry.allocsUntilFailure = std::max(n, 0);
}

void FailNthLock(int n) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  registry.locksUntilFailure = std::max(n, 0);
}

void ResetFaults() {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  registry.allocsUntilFailure = 0;
  registry.locksUntilFailure = 0;
  registry.rejectedReleases = 0;
}

std::size_t LiveBlocks() {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  return registry.live.size();
}

std::size_t LockedBlocks() {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  return static_cast<std::size_t>(std::ranges::count_if(
      registry.live, [](const GlobalBlock* block) { return block->lockCount != 0; }));
}

std::size_t RejectedReleases() {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  return registry.rejectedReleases;
}

}  // namespace globalmemory
