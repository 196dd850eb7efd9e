// The latency probe: a frame is charged to the newest block drawn before
// its paint, never twice, and never to a block of unknown arrival; the
// hand-off stamps the arrival of the newest sample it collected.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/wavein/BlockLatency.h"
#include "platform/wavein/SampleHandoff.h"

namespace {

using Clock = BlockLatency::Clock;
using std::chrono::microseconds;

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

// The service hands a block back with the newest samples collected, whose
// arrival the handoff notes; what it collects, not what came since.
TEST(BlockLatencyTest, TheHandoffStampsTheArrivalOfTheNewestSampleCollected) {
  SampleHandoff handoff;
  SampleHistory history;
  handoff.Collect(history, {.keepHistory = true});
  EXPECT_EQ(handoff.NewestArrival(), Clock::time_point{}) << "nothing collected";
  const std::vector<std::byte> part(300);
  handoff.Append(part, At(100));
  handoff.Append(part, At(200));
  handoff.Collect(history, {.keepHistory = true});
  handoff.Append(part, At(300));
  EXPECT_EQ(handoff.NewestArrival(), At(200));
  handoff.Collect(history, {.keepHistory = true});
  EXPECT_EQ(handoff.NewestArrival(), At(300));
}

}  // namespace
