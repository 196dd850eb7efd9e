// The trigger search on captures of 2 x 256 samples: where a tone's picture
// starts, what runs free, and what the hysteresis lets through.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/Trigger.h"

namespace {

constexpr std::size_t kShown = 256;
constexpr std::size_t kCapture = 2 * kShown;

// Tones captured at random moments, at every rate of the time base: a period
// that divides the block (64 samples) and 1000 Hz at 44100/s, which does
// not. The picture starts at the first sample past the rising crossing, so
// the true crossing lies less than one column before it: every picture of a
// tone shows the same phase to within one column.
TEST(FindTrigger, StartsEveryPictureOfAToneAtItsRisingCrossing) {
  struct Tone {
    double hz;
    double rate;
  };
  const Tone tones[] = {{689.0625, 44100}, {1000, 44100}, {1000, 32000}, {440, 22050},
                        {250, 16000},      {3000, 11025}, {100, 8000},   {1234, 6000}};
  std::mt19937 random(3);
  std::uniform_real_distribution<double> moment(0.0, 1.0);
  for (const Tone& tone : tones) {
    const double period = tone.rate / tone.hz;  // samples
    for (int capture = 0; capture < 50; ++capture) {
      // Phase of sample 0, in cycles.
      const double phase = moment(random);
      std::vector<std::int16_t> samples(kCapture);
      for (std::size_t i = 0; i < kCapture; ++i) {
        samples[i] = static_cast<std::int16_t>(
            std::lround(9000 * std::sin(2 * std::numbers::pi * (phase + i / period))));
      }
      const std::int32_t margin = TriggerMargin(10000);
      const TriggerResult r = FindTrigger(samples, kShown, 0, margin);
      ASSERT_TRUE(r.triggered) << tone.hz << " Hz at " << tone.rate;
      // The rising zero crossings lie at (k - phase) * period; the latest
      // one at or before the start.
      const double crossing = (std::floor(r.start / period + phase) - phase) * period;
      const double column = static_cast<double>(r.start) - crossing;
      EXPECT_GE(column, 0.0) << tone.hz << " Hz, phase " << phase;
      EXPECT_LT(column, 1.0) << tone.hz << " Hz, phase " << phase;
      // It is the first crossing after the signal reached -margin: the one
      // before it came before any such sample.
      for (std::size_t i = 0; i < crossing - period; ++i) {
        ASSERT_GT(samples[i], -margin) << tone.hz << " Hz, phase " << phase << ", sample " << i;
      }
      EXPECT_LE(samples[r.start - 1], 0);
      EXPECT_GT(samples[r.start], 0);
    }
  }
}

// Hysteresis with a margin of 4: the small wobbles around the level before
// the first dip to -4 do not fire; the first sample above 0 after it does.
// Starts beyond capture.size() - shown would not leave a whole picture.
TEST(FindTrigger, CasesOfTheHysteresisAndTheSearchLimit) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::size_t, std::int16_t>> samples;  // the rest are 0
    std::int32_t level;
    std::size_t start;
    bool triggered;
  };
  const Case cases[] = {
      {"silence runs free", {}, 0, 256, false},
      {"wobbles within the margin run free", {{3, -3}, {4, 2}, {9, -3}, {10, 3}}, 0, 256, false},
      {"a dip to -margin arms", {{3, -3}, {4, 2}, {9, -4}, {10, 0}, {11, 1}}, 0, 11, true},
      {"a dip below -margin arms", {{5, -900}, {6, 900}}, 0, 6, true},
      {"reaching the level is not above it", {{5, -4}, {6, 0}, {7, 0}, {8, 1}}, 0, 8, true},
      {"a level of 100 arms at 96", {{5, 96}, {6, 101}}, 100, 6, true},
      {"and not at 97", {{5, 97}, {6, 101}}, 100, 256, false},
      {"the last start that leaves a whole picture", {{0, -4}, {256, 1}}, 0, 256, true},
      {"one further runs free", {{0, -4}, {257, 1}}, 0, 256, false},
      {"sample 0 has no sample before it", {{0, 5}}, 0, 256, false},
  };
  for (const Case& c : cases) {
    std::vector<std::int16_t> samples(kCapture, static_cast<std::int16_t>(c.level));
    for (const auto& [i, v] : c.samples) samples[i] = v;
    const TriggerResult r = FindTrigger(samples, kShown, c.level, 4);
    EXPECT_EQ(r.start, c.start) << c.name;
    EXPECT_EQ(r.triggered, c.triggered) << c.name;
  }
}

TEST(FindTrigger, DCAndNoiseBelowTheMarginRunFree) {
  std::mt19937 random(11);
  for (const std::uint32_t gain : {40000u, 1000u, 100u, 10u}) {
    const std::int32_t margin = TriggerMargin(gain);
    std::uniform_int_distribution<int> noise(-(margin - 1), margin - 1);
    for (int capture = 0; capture < 100; ++capture) {
      std::vector<std::int16_t> samples(kCapture);
      for (std::int16_t& s : samples) s = static_cast<std::int16_t>(noise(random));
      const TriggerResult r = FindTrigger(samples, kShown, 0, margin);
      ASSERT_FALSE(r.triggered) << "gain " << gain;
      EXPECT_EQ(r.start, kCapture - kShown);
    }
    const std::vector<std::int16_t> dc(kCapture, static_cast<std::int16_t>(-margin - 100));
    EXPECT_FALSE(FindTrigger(dc, kShown, 0, margin).triggered) << "gain " << gain;
  }
}

// 5 % of the half-screen, at least 4 sample units.
TEST(TriggerMargin, ForEveryGain) {
  const std::uint32_t gains[] = {40000, 20000, 10000, 5000, 2500, 1500, 1000, 500, 400, 300, 200,
                                 100,   90,    80,    70,   60,   50,   40,   30,  20,  10};
  const std::int32_t margins[] = {2000, 1000, 500, 250, 125, 75, 50, 25, 20, 15, 10,
                                  5,    4,    4,   4,   4,   4,  4,  4,  4,  4};
  for (std::size_t i = 0; i < std::size(gains); ++i) {
    EXPECT_EQ(TriggerMargin(gains[i]), margins[i]) << gains[i];
  }
}

}  // namespace
