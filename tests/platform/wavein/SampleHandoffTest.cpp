// The handoff between PulseAudio's thread and the window thread, driven by
// two real threads (run it under ThreadSanitizer too): every sample reaches
// the history in order, no wake-up is ever lost, and none comes before the
// block awaited is due. Then, on one thread, the rules: when a block wakes
// the window thread, the history taken only while kept, restarted after a
// stretch without and at a resume, losses counted, a bounded staging.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <semaphore>
#include <thread>
#include <vector>

#include "platform/wavein/SampleHandoff.h"

namespace {

using Clock = SampleHandoff::Clock;
using namespace std::chrono_literals;

// The sample of stream index i, as the producers below send it.
std::int16_t SampleAt(std::uint64_t index) { return static_cast<std::int16_t>(index * 3 + 1); }

std::vector<std::int16_t> Samples(std::uint64_t firstIndex, std::size_t count) {
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = SampleAt(firstIndex + i);
  return samples;
}

// Appends `count` samples that arrived `at`.
bool Send(SampleHandoff& handoff, std::size_t count, Clock::time_point at) {
  const auto samples = Samples(0, count);
  return handoff.Append(std::as_bytes(std::span(samples)), at);
}

std::vector<std::int16_t> Held(const SampleHistory& history) {
  std::vector<std::int16_t> held(history.Size());
  history.CopyFrom(history.Total() - held.size(), held);
  return held;
}

// The window thread as the service runs it: woken for each block of
// kBlock samples, due a little after the one before, it takes the newest
// kBlock samples from the history and awaits the next block.
TEST(SampleHandoffTest, TwoThreadsEverySampleReachesTheHistoryAndNoWakeUpIsLostOrEarly) {
  constexpr std::size_t kBlock = 256;
  // More than the history holds, so the ring wraps while it is read.
  constexpr std::uint64_t kSamples = 3 * SampleHistory::kCapacity / 2;
  constexpr auto kPeriod = 200us;
  SampleHandoff handoff;
  SampleHistory history;
  std::counting_semaphore<> wakes(0);
  std::atomic<bool> producerDone{false};
  std::atomic<std::uint64_t> collected{0};
  const SampleHandoff::Intake intake{.keepHistory = true};
  handoff.Collect(history, intake);
  handoff.AwaitBlock({kBlock, 0, {}});

  std::thread producer([&] {
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> chunkSamples(1, 700);
    for (std::uint64_t next = 0; next < kSamples;) {
      // Far ahead of the window thread it waits a little, so the staging
      // stays far from its bound; but a server sends on regardless, and
      // only its next packet wakes the window thread once a block is due.
      const auto waitFrom = Clock::now();
      while (next - collected.load() > 4096 && Clock::now() - waitFrom < 1ms) {
        std::this_thread::yield();
      }
      const auto chunk =
          Samples(next, std::min<std::uint64_t>(chunkSamples(random), kSamples - next));
      if (handoff.Append(std::as_bytes(std::span(chunk)), Clock::now())) wakes.release();
      next += chunk.size();
    }
    producerDone = true;
    wakes.release();
  });

  std::uint64_t read = 0;      // the history's samples checked so far
  std::uint64_t headFrom = 0;  // the block awaited takes no sample before
  Clock::time_point due{};
  std::vector<std::int16_t> run(SampleHistory::kCapacity);
  int blocks = 0, early = 0;
  bool inOrder = true, fellBehind = false;
  while (true) {
    ASSERT_TRUE(wakes.try_acquire_for(5s)) << "a wake-up was lost";
    const bool finished = producerDone;
    handoff.Collect(history, finished ? SampleHandoff::Intake{} : intake);
    const auto now = Clock::now();
    collected = history.Total();
    fellBehind = fellBehind || history.Total() - read > history.Size();
    const std::size_t copied = history.CopyFrom(read, run);
    for (std::size_t i = 0; i < copied; ++i) inOrder = inOrder && run[i] == SampleAt(read + i);
    read += copied;
    if (finished) break;
    // Woken with no block complete and due: only the staging's bound, far
    // away here, or a block awaited since may do that.
    if (history.Total() - headFrom < kBlock || now < due) {
      ++early;
    } else {
      ++blocks;
      headFrom = history.Total();
      due = now + kPeriod;
    }
    if (handoff.AwaitBlock({kBlock, static_cast<std::size_t>(history.Total() - headFrom), due})) {
      wakes.release();
    }
  }
  producer.join();

  EXPECT_FALSE(fellBehind) << "the test's reader lost its place";
  EXPECT_TRUE(inOrder) << "the history is not the stream, sample for sample";
  EXPECT_EQ(history.Total(), kSamples);
  EXPECT_EQ(read, kSamples);
  EXPECT_EQ(history.Lost(), 0U);
  EXPECT_EQ(early, 0) << "woken before a block was complete and due";
  EXPECT_GT(blocks, 10);
}

// Which append wakes the window thread for the block it awaits.
TEST(SampleHandoffTest, ABlockWakesTheWindowThreadOnceCompleteAndDue) {
  const Clock::time_point t0 = Clock::now();
  constexpr std::size_t kNever = 0;
  struct Case {
    const char* name;
    SampleHandoff::Block block;
    std::vector<std::size_t> appends;  // samples per append, at t0 + 1 ms each
    std::size_t wakingAppend;          // 1-based; kNever for none
  };
  const Case cases[] = {
      {"none awaited", {}, {300, 300}, kNever},
      {"complete at the second", {100, {}, {}}, {60, 40, 10}, 2},
      {"what the history held counts", {100, 70, {}}, {30}, 1},
      {"complete early, woken at the first append once due", {100, 0, t0 + 2500us}, {100, 1, 1}, 3},
      {"losses fill no block", {100, 0, {}}, {0, 0, 100}, 3},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    SampleHandoff handoff;
    SampleHistory history;
    handoff.Collect(history, {.keepHistory = true});
    EXPECT_FALSE(handoff.AwaitBlock(test.block));
    std::size_t woken = kNever;
    for (std::size_t i = 0; i < test.appends.size(); ++i) {
      if (test.appends[i] == 0) {
        // A loss wakes the window thread in its own right, which collects
        // and awaits the block again.
        EXPECT_TRUE(handoff.NoteLoss(512));
        handoff.Collect(history, {.keepHistory = true});
        handoff.AwaitBlock({test.block.samples, 0, test.block.due});
        continue;
      }
      const auto at = t0 + std::chrono::milliseconds(i + 1);
      if (!Send(handoff, test.appends[i], at)) continue;
      EXPECT_EQ(woken, kNever) << "woken again at append " << i + 1 << " with one pending";
      woken = i + 1;
    }
    EXPECT_EQ(woken, test.wakingAppend);
  }
}

TEST(SampleHandoffTest, AwaitingAndCollectingTakeInWhatCameMeanwhile) {
  SampleHandoff handoff;
  SampleHistory history;
  const auto send = [&](std::size_t count) { return Send(handoff, count, Clock::now()); };
  handoff.Collect(history, {.keepHistory = true});
  EXPECT_FALSE(send(50)) << "no block awaited yet";
  EXPECT_TRUE(handoff.AwaitBlock({100, 60, {}})) << "60 held and 50 staged since: complete";
  EXPECT_FALSE(send(10)) << "the caller posts the wake-up itself";

  // Not due yet: complete, but no wake-up until an append comes after due.
  handoff.Collect(history, {.keepHistory = true});
  EXPECT_FALSE(handoff.AwaitBlock({100, 100, Clock::now() + 1h}));
  EXPECT_FALSE(send(10));
  // A collect forgets the block awaited.
  handoff.AwaitBlock({100, 100, {}});
  handoff.Collect(history, {.keepHistory = true});
  EXPECT_FALSE(send(200));

  // Samples passed by as the history begins after an uncork fill no block.
  handoff.Collect(history, {});
  handoff.Collect(history, {.keepHistory = true, .skipAtRestart = 30});
  EXPECT_FALSE(handoff.AwaitBlock({100, 0, {}}));
  EXPECT_FALSE(send(50)) << "30 passed by, 20 taken";
  EXPECT_FALSE(send(79));
  EXPECT_TRUE(send(1));
  handoff.Collect(history, {});
  EXPECT_TRUE(handoff.NoteFailure()) << "a failure wakes the window thread";
  EXPECT_TRUE(handoff.Counters().failed);
}

TEST(SampleHandoffTest, HistoryTakesSamplesOnlyWhileKeptAndRestartsAfterAStretchWithout) {
  SampleHandoff handoff;
  SampleHistory history;
  std::uint64_t sent = 0;  // what the server has sent so far
  Clock::time_point at = Clock::now();
  const auto send = [&](std::size_t count) {
    const auto samples = Samples(sent, count);
    sent += count;
    at += 1ms;
    return handoff.Append(std::as_bytes(std::span(samples)), at);
  };

  send(10);
  handoff.Collect(history, {});
  EXPECT_EQ(history.Total(), 0U) << "taken before the history was";
  EXPECT_EQ(handoff.Counters().arrivedBytes, 20U) << "counted all the same";

  handoff.Collect(history, {.keepHistory = true});
  send(10);
  const Clock::time_point newest = at;
  handoff.Collect(history, {.keepHistory = true});
  EXPECT_EQ(Held(history), Samples(10, 10));
  EXPECT_EQ(handoff.HistoryStart(), 0U) << "samples not kept take no stream index";
  EXPECT_EQ(handoff.NewestArrival(), newest);
  handoff.Collect(history, {.keepHistory = true});
  EXPECT_EQ(handoff.NewestArrival(), newest) << "nothing newer collected";

  EXPECT_TRUE(handoff.NoteLoss(6)) << "a hole of 3 samples";
  handoff.Collect(history, {.keepHistory = true});
  EXPECT_TRUE(handoff.NoteLoss()) << "an overflow of unknown size";
  send(2);
  handoff.Collect(history, {.keepHistory = true});
  EXPECT_EQ(history.Lost(), 4U);
  EXPECT_EQ(history.Total(), 12U) << "losses take no index";

  // Stopped, then started again: a fresh history, never a join.
  handoff.Collect(history, {});
  send(5);
  handoff.Collect(history, {.keepHistory = true});
  EXPECT_EQ(history.Total(), 0U);
  EXPECT_EQ(history.Lost(), 0U);
  send(3);
  handoff.Collect(history, {.keepHistory = true});
  EXPECT_EQ(Held(history), Samples(27, 3));
  EXPECT_EQ(handoff.HistoryStart(), 12U) << "the 12 kept before the stop";

  // Suspended and resumed: what came before the resume is dropped.
  send(1);
  handoff.NoteSuspended(true);
  send(1);  // late, from before the suspension
  handoff.NoteSuspended(false);
  send(4);
  handoff.Collect(history, {.keepHistory = true});
  EXPECT_EQ(Held(history), Samples(32, 4));
  EXPECT_EQ(handoff.HistoryStart(), 17U) << "the late one took an index too";

  // Taken up again with samples to pass first, as after an uncork: the
  // history begins after them, however the appends fall, and they keep
  // their stream indices.
  handoff.Collect(history, {});
  send(2);
  handoff.Collect(history, {.keepHistory = true, .skipAtRestart = 3});
  send(2);
  handoff.Collect(history, {.keepHistory = true});
  EXPECT_EQ(history.Total(), 0U) << "a sample passed by";
  send(4);
  handoff.Collect(history, {.keepHistory = true});
  EXPECT_EQ(Held(history), Samples(sent - 3, 3));
  EXPECT_EQ(handoff.HistoryStart(), 24U) << "after the 3 passed by";
}

TEST(SampleHandoffTest, StagingIsBoundedAndWakesTheWindowThreadBeforeItFills) {
  constexpr std::size_t kBound = SampleHandoff::kHistoryStageSamples;
  SampleHandoff handoff;
  SampleHistory history;
  handoff.Collect(history, {.keepHistory = true});
  const std::vector<std::int16_t> chunk(kBound / 64, 7);
  int wakes = 0;
  for (std::size_t sent = 0; sent < kBound + 2 * chunk.size(); sent += chunk.size()) {
    wakes += handoff.Append(std::as_bytes(std::span(chunk)), Clock::now());
    // Woken once a quarter of the bound is staged, with no block awaited.
    EXPECT_EQ(wakes, sent + chunk.size() >= kBound / 4 ? 1 : 0) << "after " << sent;
  }
  handoff.Collect(history, {.keepHistory = true});
  EXPECT_EQ(history.Total(), kBound);
  EXPECT_EQ(history.Lost(), 2 * chunk.size()) << "what found no place";
}

}  // namespace
