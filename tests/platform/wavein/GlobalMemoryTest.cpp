// Global memory: the size and fixed address the wave input relies on, the
// injected failures the capture device's tests use, and harmless misuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/wavein/GlobalMemory.h"
#include "platform/wavein/GlobalMemoryFaults.h"

namespace {

constexpr std::uint32_t kFlags = GMEM_MOVEABLE | GMEM_DDESHARE;

class GlobalMemoryTest : public testing::Test {
 protected:
  void SetUp() override {
    globalmemory::ResetFaults();
    liveBefore_ = globalmemory::LiveBlocks();
  }
  void TearDown() override {
    globalmemory::ResetFaults();
    EXPECT_EQ(globalmemory::LiveBlocks(), liveBefore_) << "a block leaked";
  }
  std::size_t liveBefore_ = 0;
};

TEST_F(GlobalMemoryTest, LockedAddressStaysPutUntilFree) {
  HGLOBAL block = GlobalAlloc(kFlags, 512);
  ASSERT_NE(block, nullptr);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  // Fresh memory is not zeroed, so nothing can come to rely on it.
  EXPECT_FALSE(std::all_of(bytes, bytes + 512, [](unsigned char b) { return b == 0; }));
  std::memset(bytes, 0x5A, 512);  // the whole size is ours (ASan checks the bounds)

  // Other blocks coming and going, and a second lock, do not move it.
  std::vector<HGLOBAL> others;
  for (int i = 0; i < 64; ++i) others.push_back(GlobalAlloc(kFlags, 4096));
  for (HGLOBAL other : others) EXPECT_EQ(GlobalFree(other), nullptr);
  EXPECT_EQ(GlobalLock(block), bytes);
  EXPECT_TRUE(GlobalUnlock(block)) << "still locked once";
  EXPECT_FALSE(GlobalUnlock(block)) << "now unlocked";
  EXPECT_EQ(globalmemory::LockedBlocks(), 0U);
  EXPECT_EQ(GlobalLock(block), bytes);
  EXPECT_EQ(bytes[0], 0x5A);
  EXPECT_EQ(bytes[511], 0x5A);
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(globalmemory::RejectedReleases(), 0U);
}

TEST_F(GlobalMemoryTest, InjectedFailuresHitExactlyTheNthCall) {
  struct Case {
    int failAlloc, failLock;
    std::vector<bool> allocOk, lockOk;  // per call, three calls each
  };
  const Case cases[] = {
      {1, 0, {false, true, true}, {true, true}},
      {2, 0, {true, false, true}, {true, true}},
      {0, 1, {true, true, true}, {false, true, true}},
      {0, 2, {true, true, true}, {true, false, true}},
      {2, 2, {true, false, true}, {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "alloc " << c.failAlloc << ", lock " << c.failLock);
    globalmemory::ResetFaults();
    globalmemory::FailNthAlloc(c.failAlloc);
    globalmemory::FailNthLock(c.failLock);
    std::vector<HGLOBAL> blocks;
    for (bool ok : c.allocOk) {
      HGLOBAL block = GlobalAlloc(kFlags, 32);
      EXPECT_EQ(block != nullptr, ok);
      if (block) blocks.push_back(block);
    }
    ASSERT_EQ(blocks.size(), static_cast<std::size_t>(std::ranges::count(c.allocOk, true)));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      EXPECT_EQ(GlobalLock(blocks[i]) != nullptr, c.lockOk[i]) << "lock " << i + 1;
    }
    // A block whose lock failed is still held and is freed like any other.
    for (HGLOBAL block : blocks) EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(globalmemory::RejectedReleases(), 0U);
  }
}

TEST_F(GlobalMemoryTest, ReleasingTwiceOrUnknownIsRefusedAndCounted) {
  HGLOBAL block = GlobalAlloc(kFlags, 32);
  ASSERT_NE(GlobalLock(block), nullptr);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_FALSE(GlobalUnlock(block)) << "unlocking an unlocked block";
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalFree(block), block) << "second free";
  EXPECT_FALSE(GlobalUnlock(block)) << "unlock after free";
  EXPECT_EQ(GlobalLock(block), nullptr) << "lock after free";
  int unrelated = 0;
  const HGLOBAL bogus = reinterpret_cast<HGLOBAL>(&unrelated);
  EXPECT_EQ(GlobalFree(bogus), bogus);
  EXPECT_EQ(globalmemory::RejectedReleases(), 4U);
}

}  // namespace
