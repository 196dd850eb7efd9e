// The acquisition on a sample history fed in blocks of any size: what it
// shows against the trigger search over everything fed, the free run, the
// waiting and the single shot.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "capture/Acquisition.h"
#include "platform/wavein/SampleHistory.h"

namespace {

constexpr std::uint32_t kRate = 32000;
constexpr std::int32_t kMargin = 50;

struct Feed {
  SampleHistory history;
  std::vector<std::int16_t> all;  // everything fed, oldest first

  void Add(std::span<const std::int16_t> block) {
    history.Append(block);
    all.insert(all.end(), block.begin(), block.end());
  }
  ScopeBlock Block(bool triggerOn = true) const {
    return {&history, triggerOn, kRate, 256, kMargin, {}};
  }
};

// A sine of `period` samples with noise well above the margin between its
// crests, so every trigger point is armed a few samples before it.
std::vector<std::int16_t> NoisySine(std::size_t count, double period, std::mt19937& random) {
  std::normal_distribution<double> noise(0, 300);
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<std::int16_t>(
        std::lround(12000 * std::sin(2 * std::numbers::pi * i / period) + noise(random)));
  }
  return samples;
}

std::vector<std::int16_t> Stretch(const std::vector<std::int16_t>& all, std::size_t start,
                                  std::size_t count) {
  return {all.begin() + static_cast<std::ptrdiff_t>(start),
          all.begin() + static_cast<std::ptrdiff_t>(start + count)};
}

std::vector<std::int16_t> Shown(const Acquisition& acquisition) {
  return {acquisition.Picture().begin(), acquisition.Picture().end()};
}

// A running screen shows, after every block, the newest sweep the whole
// stream holds past the one it showed before, whatever the block sizes
// (up to two screens, as the device's buffers are): the bounded stretch it
// searches loses nothing.
TEST(AcquisitionTest, RunningScreenShowsTheNewestSweepOfTheWholeStream) {
  std::mt19937 random(41);
  for (const std::uint8_t span : {0, 1, 3}) {        // 256, 320 and 1600 samples
    for (const std::uint8_t position : {0, 1, 2}) {  // 0, 10, 50 %
      for (const std::uint8_t slope : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "span " << int{span} << " position " << int{position}
                                        << " slope " << int{slope});
        Acquisition acquisition;
        acquisition.Choose({span, slope, position, /*mode normal*/ 1, 3000});
        const TriggerSettings trigger = acquisition.Trigger(kMargin);
        Feed feed;
        const auto signal = NoisySine(40000, 90 + random() % 700, random);
        const std::size_t shown = span == 0 ? 256 : span == 1 ? 320 : 1600;
        std::uniform_int_distribution<std::size_t> size(1, 2 * shown);
        std::size_t from = 0;
        std::vector<std::int16_t> expected;
        for (std::size_t at = 0; at < signal.size();) {
          const std::size_t n = std::min(size(random), signal.size() - at);
          feed.Add(std::span(signal).subspan(at, n));
          at += n;
          EXPECT_FALSE(acquisition.OnBlock(feed.Block(), false));
          ASSERT_TRUE(acquisition.InUse());
          const auto sweep = FindSweep(feed.all, shown, trigger, from, SweepChoice::Newest);
          if (sweep) {
            expected = Stretch(feed.all, sweep->start, shown);
            from = sweep->trigger + 1;
          }
          ASSERT_EQ(Shown(acquisition), expected) << "after " << at << " samples";
        }
        EXPECT_FALSE(expected.empty());
      }
    }
  }
}

// Auto runs free, the newest samples right-aligned, when two screens pass
// without a trigger; normal keeps the last sweep and waits; the trigger
// off, or the design's screen at the design's settings, is not the
// acquisition's to show.
TEST(AcquisitionTest, WithoutATriggerAutoRunsFreeAndNormalWaits) {
  std::mt19937 random(7);
  const auto tone = NoisySine(2000, 100, random);
  const std::vector<std::int16_t> silence(800);
  for (const std::uint8_t mode : {0, 1}) {
    SCOPED_TRACE(mode == 0 ? "auto" : "normal");
    Acquisition acquisition;
    acquisition.Choose({1, 0, 0, mode, 0});
    Feed feed;
    feed.Add(tone);
    acquisition.OnBlock(feed.Block(), false);
    const auto sweep = Shown(acquisition);
    ASSERT_EQ(sweep.size(), 320u);
    EXPECT_FALSE(acquisition.Waiting());
    // The silence completes the sweeps of the tone's last trigger points:
    // the newest of them is shown.
    feed.Add(silence);
    acquisition.OnBlock(feed.Block(), false);
    const auto last = Shown(acquisition);
    EXPECT_NE(last, sweep);
    EXPECT_FALSE(acquisition.Waiting());
    feed.Add(silence);
    acquisition.OnBlock(feed.Block(), false);
    if (mode == 0) {
      EXPECT_EQ(Shown(acquisition), std::vector<std::int16_t>(320)) << "the newest samples";
      EXPECT_FALSE(acquisition.Waiting());
    } else {
      EXPECT_EQ(Shown(acquisition), last) << "the last sweep kept";
      EXPECT_TRUE(acquisition.Waiting());
    }
  }

  Acquisition acquisition;
  acquisition.Choose({6, 0, 0, 0, 0});  // 500 ms: 16000 samples
  Feed feed;
  feed.Add(tone);
  acquisition.OnBlock(feed.Block(false), false);
  EXPECT_EQ(Shown(acquisition), feed.all) << "all there is, shorter than the span";

  acquisition.Choose({});
  const std::vector<std::int16_t> design(256, 5);
  acquisition.OnBlock({&feed.history, true, kRate, 256, kMargin, design}, false);
  EXPECT_FALSE(acquisition.InUse()) << "the design's capture at the design's settings";
  EXPECT_EQ(Shown(acquisition), design) << "what a save writes";
  acquisition.Choose({1, 0, 0, 0, 0});
  acquisition.OnBlock({&feed.history, true, kRate, 256, kMargin, design}, true);
  EXPECT_FALSE(acquisition.InUse()) << "the spectrum shows the design's block";
}

// A single shot shows the first trigger after arming, says so once, and
// waits meanwhile; a restart arms it again at the history's start, and a
// level beyond full scale never fires.
TEST(AcquisitionTest, SingleShotTakesTheFirstTriggerAfterArming) {
  Acquisition acquisition;
  acquisition.Choose({1, 0, 2, 2, 100});  // 320 samples, 50 %, single
  for (const std::size_t click : {1000u, 2345u, 170u}) {
    SCOPED_TRACE(click);
    std::vector<std::int16_t> clicks(6000);
    // Two clicks: the first is shown.
    for (const std::size_t at : {click, click + 500}) {
      std::fill_n(clicks.begin() + static_cast<std::ptrdiff_t>(at), 40, std::int16_t{20000});
    }
    acquisition.Restart();
    Feed feed;
    bool shot = false;
    for (std::size_t at = 0; at < clicks.size() && !shot; at += 256) {
      feed.Add(std::span(clicks).subspan(at, 256));
      shot = acquisition.OnBlock(feed.Block(), false);
      EXPECT_EQ(acquisition.Waiting(), !shot) << "after " << at;
    }
    ASSERT_TRUE(shot);
    EXPECT_EQ(Shown(acquisition), Stretch(clicks, click - 160, 320)) << "the first click, centred";
  }

  ScopeSettings beyond = acquisition.Settings();
  beyond.level = 32767;
  for (const std::int32_t level : {32767, kTriggerLevelLimit}) {
    beyond.level = level;
    acquisition.Choose(beyond);
    acquisition.Restart();
    Feed full;
    const std::vector<std::int16_t> top(2000, 32767);
    full.Add(std::vector<std::int16_t>(500, -32768));
    full.Add(top);
    EXPECT_FALSE(acquisition.OnBlock(full.Block(), false)) << level;
    EXPECT_TRUE(acquisition.Waiting());
  }
}

}  // namespace
