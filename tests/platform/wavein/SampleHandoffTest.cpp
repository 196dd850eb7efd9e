// The handoff between PulseAudio's thread and the window thread, driven by
// two real threads (run it under ThreadSanitizer too): samples stay in order,
// none is taken beyond the room granted, every one is either kept or counted
// as discarded, and no wake-up is ever lost; every sample reaches the
// history, and each block is the run of it its index says. Then, on one
// thread, the history's rules: taken only while kept, restarted after a
// stretch without and at a resume, losses counted, a bounded staging.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <semaphore>
#include <thread>
#include <vector>

#include "platform/wavein/SampleHandoff.h"

namespace {

using Word = std::uint32_t;

TEST(SampleHandoffTest, TwoThreadsKeepOrderRoomAndWakeUps) {
  constexpr std::size_t kQueueBytes = 8 * 512;  // eight queued blocks
  constexpr Word kWords = 400'000;
  SampleHandoff handoff;
  SampleHistory history;
  std::counting_semaphore<> wakes(0);
  std::atomic<bool> producerDone{false};

  std::vector<std::byte> arrived;
  handoff.Collect(arrived, history, {kQueueBytes});

  std::thread producer([&] {
    std::mt19937 random(7);
    std::uniform_int_distribution<Word> chunkWords(1, 300);
    std::vector<Word> chunk;
    for (Word next = 0; next < kWords;) {
      chunk.clear();
      for (Word n = chunkWords(random); n > 0 && next < kWords; --n) chunk.push_back(next++);
      if (handoff.Append(std::as_bytes(std::span(chunk)))) wakes.release();
    }
    producerDone = true;
    wakes.release();
  });

  std::uint64_t keptBytes = 0;
  Word last = 0;
  bool first = true;
  bool ordered = true;
  while (true) {
    ASSERT_TRUE(wakes.try_acquire_for(std::chrono::seconds(5))) << "a wake-up was lost";
    const bool finished = producerDone;
    handoff.Collect(arrived, history, {kQueueBytes});
    ASSERT_LE(arrived.size(), kQueueBytes) << "took more than the room granted";
    // Consume whole blocks as the window thread does, checking the words.
    const std::size_t whole = arrived.size() / 512 * 512;
    for (std::size_t at = 0; at < whole; at += sizeof(Word)) {
      Word word;
      std::memcpy(&word, arrived.data() + at, sizeof word);
      ordered = ordered && (first || word > last);
      first = false;
      last = word;
    }
    keptBytes += whole;
    arrived.erase(arrived.begin(), arrived.begin() + static_cast<std::ptrdiff_t>(whole));
    if (finished) break;
  }
  producer.join();
  handoff.Collect(arrived, history, {0});
  keptBytes += arrived.size();

  EXPECT_TRUE(ordered) << "samples reordered or repeated";
  const SampleHandoff::Report report = handoff.Counters();
  EXPECT_EQ(keptBytes + report.discardedBytes, std::uint64_t{kWords} * sizeof(Word));
  EXPECT_GT(keptBytes, 0U);
}

TEST(SampleHandoffTest, NoRoomMeansNothingKeptAndNoWakeUp) {
  SampleHandoff handoff;
  SampleHistory history;
  const std::byte samples[64]{};
  EXPECT_FALSE(handoff.Append(samples)) << "before any room was granted";
  std::vector<std::byte> arrived;
  handoff.Collect(arrived, history, {48});
  EXPECT_TRUE(handoff.Append(samples));
  EXPECT_FALSE(handoff.Append(samples)) << "one wake-up pending is enough";
  handoff.Collect(arrived, history, {0});
  EXPECT_EQ(arrived.size(), 48U);
  EXPECT_EQ(handoff.Counters().discardedBytes, 64U + 16U + 64U);
  EXPECT_TRUE(handoff.NoteFailure()) << "a failure wakes the window thread";
  EXPECT_TRUE(handoff.Counters().failed);
}

TEST(SampleHandoffTest, WakesOnlyOnceTheHeadBufferIsFull) {
  SampleHandoff handoff;
  SampleHistory history;
  std::vector<std::byte> arrived(100);  // part of the head buffer came already
  handoff.Collect(arrived, history, {1024, 512});
  const std::byte packet[250]{};
  EXPECT_FALSE(handoff.Append(packet)) << "350 of 512 bytes: nothing to hand back yet";
  EXPECT_TRUE(handoff.Append(packet)) << "the head buffer is complete";
  EXPECT_FALSE(handoff.Append(packet)) << "one wake-up pending is enough";
  handoff.Collect(arrived, history, {1024, 512});
  EXPECT_EQ(arrived.size(), 850U);
  // Room smaller than the head buffer (the stream is ending): wake when full.
  std::vector<std::byte> more;
  handoff.Collect(more, history, {150, 512});
  EXPECT_TRUE(handoff.Append(packet));
}

// The sample of stream index i, as the producers below send it.
std::int16_t SampleAt(std::uint64_t index) { return static_cast<std::int16_t>(index * 3 + 1); }

std::vector<std::int16_t> Samples(std::uint64_t firstIndex, std::size_t count) {
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = SampleAt(firstIndex + i);
  return samples;
}

std::vector<std::int16_t> Held(const SampleHistory& history) {
  std::vector<std::int16_t> held(history.Size());
  history.CopyFrom(history.Total() - held.size(), held);
  return held;
}

TEST(SampleHandoffTest, TwoThreadsEverySampleReachesTheHistoryAndBlocksAreRunsOfIt) {
  constexpr std::size_t kBlockBytes = 512;
  // More than the history holds, so the ring wraps while it is read.
  constexpr std::uint64_t kSamples = 3 * SampleHistory::kCapacity / 2;
  SampleHandoff handoff;
  SampleHistory history;
  std::counting_semaphore<> wakes(0);
  std::atomic<bool> producerDone{false};
  std::atomic<std::uint64_t> collected{0};
  std::vector<std::byte> arrived;
  const SampleHandoff::Grant grant{kBlockBytes, kBlockBytes, true};
  handoff.Collect(arrived, history, grant);

  std::thread producer([&] {
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> chunkSamples(1, 700);
    for (std::uint64_t next = 0; next < kSamples;) {
      // A window thread that keeps up: the staging stays far from its
      // bound, and there are many collections, each with a block.
      while (next - collected.load() > 4096) {
        std::this_thread::yield();
      }
      const auto chunk =
          Samples(next, std::min<std::uint64_t>(chunkSamples(random), kSamples - next));
      if (handoff.Append(std::as_bytes(std::span(chunk)))) wakes.release();
      next += chunk.size();
    }
    producerDone = true;
    wakes.release();
  });

  std::uint64_t read = 0;  // the history's samples checked so far
  std::vector<std::int16_t> run(SampleHistory::kCapacity);
  int blocks = 0;
  bool inOrder = true, blocksMatch = true, fellBehind = false;
  const auto collect = [&](SampleHandoff::Grant granted) {
    handoff.Collect(arrived, history, granted);
    collected = history.Total();
    fellBehind = fellBehind || history.Total() - read > history.Size();
    const std::size_t copied = history.CopyFrom(read, run);
    for (std::size_t i = 0; i < copied; ++i) inOrder = inOrder && run[i] == SampleAt(read + i);
    read += copied;
  };
  while (true) {
    ASSERT_TRUE(wakes.try_acquire_for(std::chrono::seconds(5))) << "a wake-up was lost";
    const bool finished = producerDone;
    collect(finished ? SampleHandoff::Grant{} : grant);
    if (finished) break;
    // The buffer handed back as the service does, then queued again.
    if (arrived.size() >= kBlockBytes) {
      const std::uint64_t first =
          handoff.ArrivedEnd() - arrived.size() / 2 - handoff.HistoryStart();
      std::vector<std::int16_t> block(kBlockBytes / 2);
      std::memcpy(block.data(), arrived.data(), kBlockBytes);
      blocksMatch = blocksMatch && block == Samples(first, block.size());
      ++blocks;
      arrived.erase(arrived.begin(), arrived.begin() + kBlockBytes);
      collect(grant);
    }
  }
  producer.join();

  EXPECT_FALSE(fellBehind) << "the test's reader lost its place";
  EXPECT_TRUE(inOrder) << "the history is not the stream, sample for sample";
  EXPECT_TRUE(blocksMatch) << "a block is not the run of the history its index names";
  EXPECT_EQ(history.Total(), kSamples);
  EXPECT_EQ(read, kSamples);
  EXPECT_EQ(history.Lost(), 0U);
  EXPECT_GT(blocks, 10);
}

TEST(SampleHandoffTest, HistoryTakesSamplesOnlyWhileKeptAndRestartsAfterAStretchWithout) {
  SampleHandoff handoff;
  SampleHistory history;
  std::vector<std::byte> arrived;
  std::uint64_t sent = 0;  // what the server has sent so far
  const auto send = [&](std::size_t count) {
    const auto samples = Samples(sent, count);
    sent += count;
    return handoff.Append(std::as_bytes(std::span(samples)));
  };

  send(10);
  handoff.Collect(arrived, history, {});
  EXPECT_EQ(history.Total(), 0U) << "taken before the history was";

  handoff.Collect(arrived, history, {.wantedBytes = 8, .keepHistory = true});
  send(10);
  handoff.Collect(arrived, history, {.keepHistory = true});
  EXPECT_EQ(Held(history), Samples(10, 10));
  ASSERT_EQ(arrived.size(), 8U) << "the room";
  EXPECT_EQ(handoff.ArrivedEnd() - 4 - handoff.HistoryStart(), 0U)
      << "the buffer's first sample is the history's first";

  EXPECT_TRUE(handoff.NoteLoss(6)) << "a hole of 3 samples";
  handoff.Collect(arrived, history, {.keepHistory = true});
  EXPECT_TRUE(handoff.NoteLoss()) << "an overflow of unknown size";
  send(2);
  handoff.Collect(arrived, history, {.keepHistory = true});
  EXPECT_EQ(history.Lost(), 4U);
  EXPECT_EQ(history.Total(), 12U) << "losses take no index";

  // Stopped, then started again: a fresh history, never a join.
  handoff.Collect(arrived, history, {});
  send(5);
  handoff.Collect(arrived, history, {.keepHistory = true});
  EXPECT_EQ(history.Total(), 0U);
  EXPECT_EQ(history.Lost(), 0U);
  send(3);
  handoff.Collect(arrived, history, {.keepHistory = true});
  EXPECT_EQ(Held(history), Samples(27, 3));

  // Suspended and resumed: what came before the resume is dropped, as is
  // the buffer's place in the history.
  arrived.clear();  // handed back
  handoff.Collect(arrived, history, {.wantedBytes = 4, .keepHistory = true});
  send(1);
  handoff.NoteSuspended(true);
  send(1);  // late, from before the suspension
  handoff.NoteSuspended(false);
  send(4);
  handoff.Collect(arrived, history, {.keepHistory = true});
  EXPECT_EQ(Held(history), Samples(32, 4));
  EXPECT_EQ(arrived.size(), 4U);
  EXPECT_LE(handoff.ArrivedEnd(), handoff.HistoryStart()) << "the buffer's samples came before";

  // Taken up again with samples to pass first, as after an uncork: they
  // reach the buffer but not the history, which begins after them, however
  // the appends fall.
  handoff.Collect(arrived, history, {});
  send(2);
  arrived.clear();
  handoff.Collect(arrived, history, {.wantedBytes = 8, .keepHistory = true, .skipAtRestart = 3});
  send(2);
  handoff.Collect(arrived, history, {.wantedBytes = 8, .keepHistory = true});
  EXPECT_EQ(history.Total(), 0U) << "a sample passed by";
  send(4);
  handoff.Collect(arrived, history, {.keepHistory = true});
  EXPECT_EQ(Held(history), Samples(sent - 3, 3));
  ASSERT_EQ(arrived.size(), 8U);
  EXPECT_EQ(handoff.HistoryStart() - (handoff.ArrivedEnd() - 4), 3U)
      << "the history begins three samples into the buffer";
}

TEST(SampleHandoffTest, StagingIsBoundedAndWakesTheWindowThreadBeforeItFills) {
  constexpr std::size_t kBound = SampleHandoff::kHistoryStageSamples;
  SampleHandoff handoff;
  SampleHistory history;
  std::vector<std::byte> arrived;
  handoff.Collect(arrived, history, {.keepHistory = true});
  const std::vector<std::int16_t> chunk(kBound / 64, 7);
  int wakes = 0;
  for (std::size_t sent = 0; sent < kBound + 2 * chunk.size(); sent += chunk.size()) {
    wakes += handoff.Append(std::as_bytes(std::span(chunk)));
    // Woken once a quarter of the bound is staged, with no buffer waiting.
    EXPECT_EQ(wakes, sent + chunk.size() >= kBound / 4 ? 1 : 0) << "after " << sent;
  }
  handoff.Collect(arrived, history, {.keepHistory = true});
  EXPECT_EQ(history.Total(), kBound);
  EXPECT_EQ(history.Lost(), 2 * chunk.size()) << "what found no place";

  // Room for buffers beyond the bound raises it: a buffer's samples are
  // always the history's too.
  const std::size_t wantedBytes = 2 * (kBound + chunk.size());
  handoff.Collect(arrived, history, {.wantedBytes = wantedBytes, .keepHistory = true});
  for (std::size_t sent = 0; sent < kBound + chunk.size(); sent += chunk.size()) {
    handoff.Append(std::as_bytes(std::span(chunk)));
  }
  handoff.Collect(arrived, history, {.keepHistory = true});
  EXPECT_EQ(history.Lost(), 2 * chunk.size()) << "no more than before";
  EXPECT_EQ(arrived.size(), wantedBytes);
}

}  // namespace
