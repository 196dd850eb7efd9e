// The unrounded spectrum against the spectrum phase, value for value, and
// the levels below one spectrum unit that only it shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/SpectrumFrame.h"
#include "analysis/SpectrumMagnitudes.h"
#include "analysis/fft/ExtendedTruncate.h"

namespace {

constexpr std::size_t kWidth = 256;

std::vector<Complex> DirtyWork() {
  return std::vector<Complex>(4 * kWidth + 1,
                              Complex{std::numeric_limits<double>::quiet_NaN(), 1e300});
}

std::vector<long double> Magnitudes(const std::vector<std::int16_t>& block) {
  std::vector<Complex> work = DirtyWork();
  std::vector<long double> magnitudes(kWidth, -1.0L);
  SpectrumMagnitudes(block, work, magnitudes);
  return magnitudes;
}

TEST(SpectrumMagnitudes, TruncateToTheSpectrumValues) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> full(-32768, 32767);
  std::vector<std::vector<std::int16_t>> blocks;
  blocks.emplace_back(kWidth, 0);
  blocks.emplace_back(kWidth, -1000);
  blocks.emplace_back(kWidth, 32767);
  // 768 and 1024 a quarter turn apart in bin 8: the power falls a hair short
  // of 1280^2, and only its rounding to double makes the value 5, not 4.
  blocks.emplace_back(kWidth, 0);
  blocks.back()[0] = 768;
  blocks.back()[32] = 1024;
  for (const double amplitude : {1000.0, 30000.0}) {
    std::vector<std::int16_t> tone(kWidth);
    for (std::size_t i = 0; i < kWidth; ++i) {
      tone[i] = static_cast<std::int16_t>(
          std::lround(amplitude * std::cos(2 * std::numbers::pi * 0.1234 * i)));
    }
    blocks.push_back(tone);
  }
  for (int n = 0; n < 20; ++n) {
    std::vector<std::int16_t> noise(kWidth);
    for (std::int16_t& s : noise) s = static_cast<std::int16_t>(full(random));
    blocks.push_back(noise);
  }
  for (const std::vector<std::int16_t>& block : blocks) {
    const std::vector<long double> magnitudes = Magnitudes(block);
    std::vector<std::int16_t> values = block;
    std::vector<Complex> work = DirtyWork();
    SpectrumPhase(values, work);
    for (std::size_t k = 0; k < kWidth; ++k) {
      ASSERT_EQ(TruncateExtended(magnitudes[k]), values[k])
          << "bin " << k << ", block " << block[0];
    }
  }
}

TEST(SpectrumMagnitudes, KeepWhatTheSpectrumValuesCannot) {
  // All -32768: magnitude 32768 at bin 0, which no spectrum value holds.
  EXPECT_EQ(Magnitudes(std::vector<std::int16_t>(kWidth, -32768))[0], 32768.0L);
  // One sample of 1: |X_k| = 1 in every bin, 1/256 of a spectrum unit.
  std::vector<std::int16_t> impulse(kWidth, 0);
  impulse[100] = 1;
  for (const long double m : Magnitudes(impulse)) EXPECT_NEAR(m, 1.0L / 256, 1e-15L);
}

}  // namespace
