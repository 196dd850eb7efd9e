// A long session on the real service: a thousand Start/Stop presses and two
// hundred time-base changes while capture runs leave exactly the two memory
// blocks the design keeps, show no message and do not grow the process.
// Under AddressSanitizer the same run is the leak check.
#include <unistd.h>

#include <QSlider>
#include <fstream>

#include "tests/e2e/LiveFixture.h"

namespace {

using namespace std::chrono_literals;

constexpr int kPresses = 1000;
constexpr int kTimeBaseChanges = 200;
// Bytes the resident set may grow by between the end of the warm-up and
// the end of the run: heap and allocator noise, far below what a lost
// stream or block per open would cost over hundreds of opens.
constexpr long kRssGrowthBound = 2L << 20;

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

using CaptureStressTest = LiveFixture;

TEST_F(CaptureStressTest, PressesAndTimeBaseChangesLeaveOnlyTheKeptBlocks) {
  ASSERT_TRUE(server.PlayTone(1000, 120));
  long rssAfterWarmUp = 0;
  for (int press = 1; press <= kPresses; ++press) {
    PressStartStop();
    QCoreApplication::processEvents();
    // Now and then let a block through, so presses meet a running cycle.
    if (Running == 1 && press % 50 == 1) {
      ASSERT_TRUE(WaitForBlocks(1, kPatience)) << "a block after press " << press;
    }
    if (press == kPresses / 5) rssAfterWarmUp = ResidentBytes();
  }
  ASSERT_EQ(Running, 0);

  PressStartStop();
  ASSERT_TRUE(WaitForBlocks(2, kPatience)) << "blocks after the presses";
  for (int change = 1; change <= kTimeBaseChanges; ++change) {
    const int step = change % 7;
    // Every tenth change is two moves before the block: one reopen only.
    if (change % 10 == 0) MainForm->TrackBar2->setValue((step + 3) % 7);
    MainForm->TrackBar2->setValue(step);
    ASSERT_TRUE(WaitForBlocks(1, kPatience)) << "a block after time-base change " << change;
    ASSERT_EQ(AppliedTimeBase, step);
  }
  PressStartStop();
  RunEventsFor(100ms);

  EXPECT_EQ(SampleRate, RateTable[kTimeBaseChanges % 7]) << "the last reopen took the last step";
  EXPECT_EQ(globalmemory::LiveBlocks(), LiveBlocksBefore() + 2) << "the sample and header blocks";
  EXPECT_EQ(globalmemory::RejectedReleases(), 0u);
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's quarantine keeps freed memory resident by design; its
  // leak check stands in for this bound.
  (void)rssAfterWarmUp;
#else
  const long growth = ResidentBytes() - rssAfterWarmUp;
  EXPECT_LT(growth, kRssGrowthBound) << "resident set grew by " << growth << " bytes";
  RecordProperty("resident_growth_kib", static_cast<int>(growth / 1024));
#endif
}

}  // namespace
