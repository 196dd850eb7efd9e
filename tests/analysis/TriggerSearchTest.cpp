// The trigger search of a span against a plain forward walk over every
// short stretch of samples on both sides of the band, against today's
// FindTrigger on its own captures, and on the pictures it is for: a trigger
// point at its place on the screen, the newest complete sweep of a tone, a
// single shot that waits for its sweep to fill.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

#include "analysis/Trigger.h"
#include "analysis/TriggerSearch.h"
#include "tests/support/EverySequence.h"

namespace {

using Samples = std::vector<std::int16_t>;

// Every trigger point by the walk a scope's comparator makes: armed beyond
// the band's far side, firing beyond the level once armed, then disarmed.
// Falling is rising on the negated samples.
std::vector<std::size_t> TriggerPoints(const Samples& samples, const TriggerSettings& trigger) {
  const std::int64_t sign = trigger.slope == TriggerSlope::Rising ? 1 : -1;
  const std::int64_t level = sign * trigger.level;
  std::vector<std::size_t> points;
  bool armed = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const std::int64_t v = sign * samples[i];
    if (v > level) {
      if (armed) points.push_back(i);
      armed = false;
    } else if (v <= level - trigger.margin) {
      armed = true;
    }
  }
  return points;
}

// The sweep to show, chosen from the stretch's trigger points.
std::optional<Sweep> ChooseSweep(const std::vector<std::size_t>& points, std::size_t held,
                                 std::size_t shown, std::int32_t position, std::size_t searchFrom,
                                 SweepChoice choice) {
  if (shown == 0 || held < shown) return std::nullopt;
  const std::size_t before = SamplesBeforeTrigger(shown, position);
  std::optional<Sweep> found;
  for (const std::size_t t : points) {
    if (t < searchFrom || t < before) continue;
    const bool complete = t - before + shown <= held;
    if (choice == SweepChoice::First) return complete ? std::optional(Sweep{t - before, t}) : found;
    if (complete) found = Sweep{t - before, t};
  }
  return found;
}

std::optional<Sweep> OracleSweep(const Samples& samples, std::size_t shown,
                                 const TriggerSettings& trigger, std::size_t searchFrom,
                                 SweepChoice choice) {
  return ChooseSweep(TriggerPoints(samples, trigger), samples.size(), shown,
                     trigger.positionPercent, searchFrom, choice);
}

testing::AssertionResult SameSweep(const std::optional<Sweep>& got,
                                   const std::optional<Sweep>& want) {
  if (got.has_value() != want.has_value()) {
    return testing::AssertionFailure() << (got ? "found a sweep" : "found none") << " where the "
                                       << "walk " << (want ? "finds one" : "finds none");
  }
  if (got && (got->start != want->start || got->trigger != want->trigger)) {
    return testing::AssertionFailure()
           << "sweep at " << got->start << " (trigger " << got->trigger << ") instead of "
           << want->start << " (" << want->trigger << ")";
  }
  return testing::AssertionSuccess();
}

std::string Describe(const Samples& samples, std::size_t shown, const TriggerSettings& trigger,
                     std::size_t searchFrom, SweepChoice choice) {
  std::string text = trigger.slope == TriggerSlope::Rising ? "rising" : "falling";
  text += " level " + std::to_string(trigger.level) + " margin " + std::to_string(trigger.margin) +
          " at " + std::to_string(trigger.positionPercent) + " %, shown " + std::to_string(shown) +
          ", from " + std::to_string(searchFrom) +
          (choice == SweepChoice::First ? ", first, samples" : ", newest, samples");
  for (const std::int16_t s : samples) text += " " + std::to_string(s);
  return text;
}

// Every stretch of up to 6 samples drawn from the values at the band's
// edges (level 0, margin 2): arming exactly at the far edge, inside the
// band, at the level, just beyond it, for both slopes; every screen size,
// position and place to search from.
TEST(FindSweep, MatchesTheForwardWalkOnEveryShortStretch) {
  const std::int16_t values[] = {-2, -1, 0, 1, 2};
  ForEverySequence(values, 6, [](const Samples& samples) {
    for (const TriggerSlope slope : {TriggerSlope::Rising, TriggerSlope::Falling}) {
      const std::vector<std::size_t> points = TriggerPoints(samples, {0, slope, 0, 2});
      for (const std::int32_t position : {0, 50}) {
        const TriggerSettings trigger{0, slope, position, 2};
        for (std::size_t shown = 1; shown <= samples.size(); ++shown) {
          for (std::size_t from = 0; from <= samples.size(); ++from) {
            for (const SweepChoice choice : {SweepChoice::First, SweepChoice::Newest}) {
              ASSERT_TRUE(
                  SameSweep(FindSweep(samples, shown, trigger, from, choice),
                            ChooseSweep(points, samples.size(), shown, position, from, choice)))
                  << Describe(samples, shown, trigger, from, choice);
            }
          }
        }
      }
    }
  });
}

// Long stretches: tones with noise, random walks and noise about the
// level, at levels and margins of every kind, against the same walk.
TEST(FindSweep, MatchesTheForwardWalkOnLongRandomStretches) {
  std::mt19937 random(29);
  std::uniform_int_distribution<int> kind(0, 2);
  std::uniform_int_distribution<int> level(-3000, 3000);
  std::uniform_int_distribution<int> margin(1, 600);
  std::uniform_int_distribution<std::size_t> length(1, 3000);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const std::int32_t positions[] = {0, 10, 50};
  for (int round = 0; round < 3000; ++round) {
    Samples samples(length(random));
    const double period = 2 + 400 * unit(random);
    const double amplitude = 4000 * unit(random);
    double walk = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const double noise = 300 * (unit(random) - 0.5);
      double v = noise;
      if (kind(random) == 0) v += amplitude * std::sin(2 * std::numbers::pi * i / period);
      walk += noise;
      if (round % 3 == 1) v = walk;
      samples[i] = static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
    }
    const TriggerSettings trigger{level(random),
                                  round % 2 ? TriggerSlope::Falling : TriggerSlope::Rising,
                                  positions[round % 3], margin(random)};
    std::uniform_int_distribution<std::size_t> upTo(1, samples.size());
    const std::size_t shown = upTo(random);
    const std::size_t from = upTo(random) - 1;
    for (const SweepChoice choice : {SweepChoice::First, SweepChoice::Newest}) {
      ASSERT_TRUE(SameSweep(FindSweep(samples, shown, trigger, from, choice),
                            OracleSweep(samples, shown, trigger, from, choice)))
          << "round " << round << ": " << Describe({}, shown, trigger, from, choice);
    }
  }
}

// Today's trigger, FindTrigger, is the span search at the design's screen:
// level 0, rising, position 0, the first sweep of the capture. Every capture
// of up to 7 samples about today's smallest margin, every screen size; then
// captures of 2 x 256 samples of tones, noise and pulses at every gain's
// margin.
TEST(FindSweep, GivesTodaysTriggerAtTheDesignsScreen) {
  const auto same = [](const Samples& capture, std::size_t shown, std::int32_t margin) {
    const TriggerResult today = FindTrigger(capture, shown, 0, margin);
    const std::optional<Sweep> sweep =
        FindSweep(capture, shown, {0, TriggerSlope::Rising, 0, margin}, 0, SweepChoice::First);
    if (today.triggered != sweep.has_value()) return false;
    return !sweep || (sweep->start == today.start && sweep->trigger == today.start);
  };
  const std::int16_t values[] = {-5, -4, -3, 0, 1};
  ForEverySequence(values, 7, [&](const Samples& capture) {
    for (std::size_t shown = 1; shown <= capture.size(); ++shown) {
      ASSERT_TRUE(same(capture, shown, 4)) << Describe(capture, shown, {0, {}, 0, 4}, 0, {});
    }
  });

  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const std::uint32_t gains[] = {40000, 10000, 1000, 200, 100, 10};
  int triggered = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::int32_t margin = TriggerMargin(gains[round % std::size(gains)]);
    Samples capture(512);
    const double period = 2 + 2000 * unit(random);
    const double amplitude = 3 * margin * unit(random);
    const double offset = margin * (unit(random) - 0.5);
    const double pulseAt = 512 * unit(random);
    for (std::size_t i = 0; i < capture.size(); ++i) {
      double v = offset + 2 * margin * (unit(random) - 0.5);
      switch (round % 3) {
        case 0:
          v += amplitude * std::sin(2 * std::numbers::pi * (i / period + unit(random) * 0.01));
          break;
        case 1:
          v += i >= pulseAt && i < pulseAt + period ? amplitude : -amplitude;
          break;
      }
      capture[i] = static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
    }
    triggered += FindTrigger(capture, 256, 0, margin).triggered;
    ASSERT_TRUE(same(capture, 256, margin)) << Describe(capture, 256, {0, {}, 0, margin}, 0, {});
  }
  // Both outcomes must be common for the comparison to mean anything.
  EXPECT_GT(triggered, 5000);
  EXPECT_LT(triggered, 15000);
}

TEST(SamplesBeforeTrigger, ForEachPositionAndScreen) {
  struct Case {
    std::size_t shown;
    std::int32_t percent;
    std::size_t before;
  };
  const Case cases[] = {{256, 0, 0},     {256, 10, 25},     {256, 50, 128},     {441, 10, 44},
                        {441, 50, 220},  {88200, 10, 8820}, {88200, 50, 44100}, {1, 50, 0},
                        {256, 100, 253}, {256, -5, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(SamplesBeforeTrigger(c.shown, c.percent), c.before)
        << c.percent << " % of " << c.shown;
  }
}

// One step from -100 to +100 at sample 300 of 1024 (or back, for falling):
// the trigger point stands at the position on a screen of 256 samples, and
// only the matching slope fires.
TEST(FindSweep, PutsTheTriggerPointAtItsPlaceOnTheScreen) {
  struct Case {
    TriggerSlope slope;
    bool stepUp;
    std::int32_t position;
    std::optional<std::size_t> start;
  };
  const Case cases[] = {
      {TriggerSlope::Rising, true, 0, 300},    {TriggerSlope::Rising, true, 10, 275},
      {TriggerSlope::Rising, true, 50, 172},   {TriggerSlope::Falling, false, 0, 300},
      {TriggerSlope::Falling, false, 10, 275}, {TriggerSlope::Falling, false, 50, 172},
      {TriggerSlope::Rising, false, 0, {}},    {TriggerSlope::Falling, true, 50, {}},
  };
  for (const Case& c : cases) {
    Samples samples(1024, c.stepUp ? -100 : 100);
    for (std::size_t i = 300; i < samples.size(); ++i) samples[i] = c.stepUp ? 100 : -100;
    const TriggerSettings trigger{0, c.slope, c.position, 4};
    for (const SweepChoice choice : {SweepChoice::First, SweepChoice::Newest}) {
      const std::optional<Sweep> sweep = FindSweep(samples, 256, trigger, 0, choice);
      ASSERT_EQ(sweep.has_value(), c.start.has_value()) << c.position << " %, step up " << c.stepUp;
      if (!sweep) continue;
      EXPECT_EQ(sweep->start, *c.start) << c.position << " %";
      EXPECT_EQ(sweep->trigger, 300u) << c.position << " %";
    }
  }
}

// A full-scale square wave (-32768 and 32767) with a margin of 4: levels
// that the samples can cross fire; a level at full scale in the slope's
// direction, beyond it, or so far the other way that nothing arms, never.
TEST(FindSweep, ALevelBeyondFullScaleNeverFires) {
  struct Case {
    TriggerSlope slope;
    std::int32_t level;
    bool fires;
  };
  const Case cases[] = {
      {TriggerSlope::Rising, 32766, true},    {TriggerSlope::Rising, 32767, false},
      {TriggerSlope::Rising, 40000, false},   {TriggerSlope::Rising, -32764, true},
      {TriggerSlope::Rising, -32765, false},  {TriggerSlope::Rising, -40000, false},
      {TriggerSlope::Falling, -32767, true},  {TriggerSlope::Falling, -32768, false},
      {TriggerSlope::Falling, -40000, false}, {TriggerSlope::Falling, 32763, true},
      {TriggerSlope::Falling, 32764, false},  {TriggerSlope::Falling, 40000, false},
  };
  Samples square(2048);
  for (std::size_t i = 0; i < square.size(); ++i) square[i] = i / 100 % 2 ? 32767 : -32768;
  for (const Case& c : cases) {
    for (const SweepChoice choice : {SweepChoice::First, SweepChoice::Newest}) {
      EXPECT_EQ(FindSweep(square, 256, {c.level, c.slope, 0, 4}, 0, choice).has_value(), c.fires)
          << (c.slope == TriggerSlope::Rising ? "rising" : "falling") << " at " << c.level;
    }
  }
}

// A running screen at 50 %: 100 Hz at 8000/s (80 samples a period), a span
// of 50 ms (400 samples), searched in 1000 samples. Newest gives the last
// rising crossing whose sweep is whole, with equal time before and after
// it; First the earliest one with room before it.
TEST(FindSweep, NewestIsTheLatestCompleteSweepOfATone) {
  Samples samples(1000);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(
        std::lround(5000 * std::sin(2 * std::numbers::pi * (i + 0.3) / 80.0)));
  }
  const TriggerSettings trigger{0, TriggerSlope::Rising, 50, 25};
  // The rising crossings lie just before 80k - 0.3: the samples past them
  // are 80k for k = 1, 2, ...
  const std::optional<Sweep> newest = FindSweep(samples, 400, trigger, 0, SweepChoice::Newest);
  ASSERT_TRUE(newest.has_value());
  EXPECT_EQ(newest->trigger, 800u);  // 880 + 200 would run past the end
  EXPECT_EQ(newest->start, 600u);
  const std::optional<Sweep> first = FindSweep(samples, 400, trigger, 0, SweepChoice::First);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->trigger, 240u);  // 80 and 160 have not 200 samples before them
  // Past the last one shown, nothing new until more samples arrive.
  EXPECT_FALSE(FindSweep(samples, 400, trigger, 801, SweepChoice::Newest).has_value());
}

// Single shot on a click: silence, then a square pulse of 50 samples at
// sample 700, arriving in blocks of 256. Armed at sample 300 with the
// trigger at 10 % of a 1000-sample screen: nothing until the 900 samples
// after the click are held, then the click at the trigger point in every
// later search.
TEST(FindSweep, SingleShotWaitsForTheWholeSweepAfterTheFirstTrigger) {
  Samples played(4096, 0);
  for (std::size_t i = 700; i < 750; ++i) played[i] = 12000;
  for (std::size_t i = 2000; i < 2050; ++i) played[i] = 12000;  // a later click, never shown
  const TriggerSettings trigger{6000, TriggerSlope::Rising, 10, 50};
  for (std::size_t held = 256; held <= played.size(); held += 256) {
    const Samples stretch(played.begin(), played.begin() + static_cast<std::ptrdiff_t>(held));
    const std::optional<Sweep> sweep = FindSweep(stretch, 1000, trigger, 300, SweepChoice::First);
    if (held < 700 + 900) {
      EXPECT_FALSE(sweep.has_value()) << held << " samples held";
      continue;
    }
    ASSERT_TRUE(sweep.has_value()) << held << " samples held";
    EXPECT_EQ(sweep->trigger, 700u) << held << " samples held";
    EXPECT_EQ(sweep->start, 600u) << held << " samples held";
  }
}

}  // namespace
