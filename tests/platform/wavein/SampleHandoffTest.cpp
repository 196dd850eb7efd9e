// The handoff between PulseAudio's thread and the window thread, driven by
// two real threads (run it under ThreadSanitizer too): samples stay in order,
// none is taken beyond the room granted, every one is either kept or counted
// as discarded, and no wake-up is ever lost.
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
  std::counting_semaphore<> wakes(0);
  std::atomic<bool> producerDone{false};

  std::vector<std::byte> arrived;
  handoff.Collect(arrived, kQueueBytes);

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
    handoff.Collect(arrived, kQueueBytes);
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
  handoff.Collect(arrived, 0);
  keptBytes += arrived.size();

  EXPECT_TRUE(ordered) << "samples reordered or repeated";
  const SampleHandoff::Report report = handoff.Counters();
  EXPECT_EQ(keptBytes + report.discardedBytes, std::uint64_t{kWords} * sizeof(Word));
  EXPECT_GT(keptBytes, 0U);
}

TEST(SampleHandoffTest, NoRoomMeansNothingKeptAndNoWakeUp) {
  SampleHandoff handoff;
  const std::byte samples[64]{};
  EXPECT_FALSE(handoff.Append(samples)) << "before any room was granted";
  std::vector<std::byte> arrived;
  handoff.Collect(arrived, 48);
  EXPECT_TRUE(handoff.Append(samples));
  EXPECT_FALSE(handoff.Append(samples)) << "one wake-up pending is enough";
  handoff.Collect(arrived, 0);
  EXPECT_EQ(arrived.size(), 48U);
  EXPECT_EQ(handoff.Counters().discardedBytes, 64U + 16U + 64U);
  EXPECT_TRUE(handoff.NoteFailure()) << "a failure wakes the window thread";
  EXPECT_TRUE(handoff.Counters().failed);
}

TEST(SampleHandoffTest, WakesOnlyOnceTheHeadBufferIsFull) {
  SampleHandoff handoff;
  std::vector<std::byte> arrived(100);  // part of the head buffer came already
  handoff.Collect(arrived, 1024, 512);
  const std::byte packet[250]{};
  EXPECT_FALSE(handoff.Append(packet)) << "350 of 512 bytes: nothing to hand back yet";
  EXPECT_TRUE(handoff.Append(packet)) << "the head buffer is complete";
  EXPECT_FALSE(handoff.Append(packet)) << "one wake-up pending is enough";
  handoff.Collect(arrived, 1024, 512);
  EXPECT_EQ(arrived.size(), 850U);
  // Room smaller than the head buffer (the stream is ending): wake when full.
  std::vector<std::byte> more;
  handoff.Collect(more, 150, 512);
  EXPECT_TRUE(handoff.Append(packet));
}

}  // namespace
