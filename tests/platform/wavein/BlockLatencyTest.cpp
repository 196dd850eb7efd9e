// The latency probe: a frame is charged to the newest block drawn before
// its paint, never twice, and never to a block of unknown arrival; the
// hand-off stamps the append that completes the head buffer and no other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/wavein/BlockLatency.h"
#include "platform/wavein/SampleHandoff.h"

namespace {

using Clock = BlockLatency::Clock;
using std::chrono::microseconds;

// Blocks are timed when the variable is set before the first question.
const bool kTimed = setenv("TARVISK_LATENCY_LOG", "/dev/null", 1) == 0;

Clock::time_point At(int us) {
  return Clock::time_point{} + std::chrono::hours(1) + microseconds(us);
}

// One event: 'r' a block whose last sample came at `us` (-1: unknown) is
// handed over, 'd' drawing at `us`, 'p' a paint, 's' the frame shown at `us`.
struct Event {
  char kind;
  int us;
};
struct Case {
  const char* name;
  std::vector<Event> events;
  // Per 's' in order: {sinceFilled, sinceHandled, blocks}, or nothing.
  std::vector<std::optional<std::vector<int>>> frames;
};

TEST(BlockLatencyTest, FramesAreChargedToTheNewestBlockDrawn) {
  const Case cases[] = {
      {"one block", {{'r', 0}, {'d', 100}, {'d', 150}, {'p', 0}, {'s', 900}}, {{{900, 800, 1}}}},
      {"two blocks before one frame: the newer",
       {{'r', 0}, {'d', 100}, {'r', 5000}, {'d', 5100}, {'p', 0}, {'s', 9000}},
       {{{4000, 3900, 2}}}},
      {"a block handed over but not drawn by the paint waits",
       {{'r', 0},
        {'d', 100},
        {'r', 5000},
        {'p', 0},
        {'s', 6000},
        {'d', 6100},
        {'p', 0},
        {'s', 9000}},
       {{{6000, 5900, 2}}, {{4000, 2900, 0}}}},
      {"a repaint of the same picture is no new frame",
       {{'r', 0}, {'d', 100}, {'p', 0}, {'s', 900}, {'p', 0}, {'s', 2000}},
       {{{900, 800, 1}}, std::nullopt}},
      {"nothing drawn yet", {{'p', 0}, {'s', 900}}, {std::nullopt}},
      {"a block of unknown arrival", {{'r', -1}, {'d', 100}, {'p', 0}, {'s', 900}}, {std::nullopt}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    BlockLatency probe;
    std::vector<std::optional<std::vector<int>>> frames;
    for (const Event& event : test.events) {
      switch (event.kind) {
        case 'r':
          probe.BlockReturned(event.us < 0 ? Clock::time_point{} : At(event.us));
          break;
        case 'd':
          probe.PictureDrawn(At(event.us));
          break;
        case 'p':
          probe.Painted();
          break;
        case 's':
          if (const auto frame = probe.Shown(At(event.us))) {
            frames.push_back(std::vector<int>{static_cast<int>(frame->sinceFilled.count()),
                                              static_cast<int>(frame->sinceHandled.count()),
                                              frame->blocks});
          } else {
            frames.emplace_back();
          }
          break;
      }
    }
    EXPECT_EQ(frames, test.frames);
  }
}

TEST(BlockLatencyTest, TheHandoffStampsTheAppendThatCompletesTheHeadBuffer) {
  ASSERT_TRUE(kTimed);
  ASSERT_TRUE(BlockLatency::On());
  SampleHandoff handoff;
  SampleHistory history;
  std::vector<std::byte> arrived;
  handoff.Collect(arrived, history, {2048, 512});
  const std::vector<std::byte> part(300);

  handoff.Append(part);
  handoff.Collect(arrived, history, {2048, 512});
  EXPECT_EQ(handoff.HeadFilledAt(), Clock::time_point{}) << "300 of 512 bytes";

  const auto before = Clock::now();
  handoff.Append(part);
  const auto after = Clock::now();
  handoff.Append(part);  // beyond the head buffer: no new stamp
  handoff.Collect(arrived, history, {2048, 512});
  EXPECT_GE(handoff.HeadFilledAt(), before);
  EXPECT_LE(handoff.HeadFilledAt(), after);

  handoff.Collect(arrived, history, {2048, 1024});
  EXPECT_EQ(handoff.HeadFilledAt(), Clock::time_point{}) << "a collect without a new block";
}

}  // namespace
