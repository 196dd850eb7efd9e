// Column levels in dBFS drawn on either scale: the decibel rule's row of a
// level, and the linear scale's spectrum units. Both are checked against
// the design's spectrum of a block, whose levels the analyser reproduces
// with the rectangle at 256 samples padded to 1024 points.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "analysis/BinLevels.h"
#include "analysis/SpectrumFrame.h"
#include "analysis/SpectrumMagnitudes.h"
#include "analysis/fft/Complex.h"
#include "analysis/fft/LongTransform.h"
#include "display/Decibels.h"
#include "display/LinearLevels.h"
#include "display/Row.h"

namespace {

constexpr float kSpectrum = 167.0f;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::int32_t RowOfLevel(double level, double depth) {
  return RowOf(DecibelValueOfLevel(level, depth, kSpectrum), kDecibelGainDivisor, kSpectrum);
}

TEST(DecibelValueOfLevel, DrawsEachLevelInItsRow) {
  struct Case {
    const char* name;
    double level;
    double depth;
    std::int32_t row;
  };
  const Case cases[] = {
      {"full scale", 0.0, 20, 0},
      {"above full scale", 3.01, 120, 0},
      {"+infinity", kInfinity, 120, 0},
      {"one row's step down", -60.0 / 167, 60, 1},
      {"-60 dB half-way down 120", -60, 120, 83},
      {"the depth itself", -45, 45, 167},
      {"below the depth", -130, 120, 167},
      {"silence", -kInfinity, 120, 167},
      {"NaN", kNaN, 120, 167},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RowOfLevel(c.level, c.depth), c.row) << c.name << ", depth " << c.depth;
    const std::int16_t value = DecibelValueOfLevel(c.level, c.depth, kSpectrum);
    EXPECT_GE(value, 0) << c.name;
  }
  const std::array<double, 4> levels{0.0, -60.0, -kInfinity, kNaN};
  std::array<std::int16_t, 4> values{};
  DecibelFrameOfLevels(levels, 120, kSpectrum, values);
  for (std::size_t k = 0; k < levels.size(); ++k) {
    EXPECT_EQ(values[k], DecibelValueOfLevel(levels[k], 120, kSpectrum)) << k;
  }
}

TEST(LinearValueOfLevel, IsTheDesignsSpectrumUnits) {
  // Level of a spectrum magnitude: 16384 is a full-scale sine, 0 dBFS.
  const auto level = [](double magnitude) { return 20 * std::log10(magnitude / 16384); };
  struct Case {
    const char* name;
    double level;
    std::int16_t value;
  };
  const Case cases[] = {
      {"full scale", 0.0, 16384},
      {"half-way into a unit", level(1000.5), 1000},
      {"just under one unit", level(0.999), 0},
      {"the first unit", level(1.5), 1},
      {"the largest", level(32767.5), 32767},
      {"a full-scale DC block, +6.02 dBFS", level(32768), 32767},
      {"far above", 40.0, 32767},
      {"+infinity", kInfinity, 32767},
      {"deep", -200.0, 0},
      {"silence", -kInfinity, 0},
      {"NaN", kNaN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LinearValueOfLevel(c.level), c.value) << c.name;
  const std::array<double, 3> levels{0.0, -kInfinity, kNaN};
  std::array<std::int16_t, 3> values{};
  LinearFrameOfLevels(levels, values);
  EXPECT_EQ(values, (std::array<std::int16_t, 3>{16384, 0, 0}));
}

// The levels of a block padded to 1024 points through the rectangle, drawn
// by either scale, give the design's spectrum: the same values on the
// linear scale and the same rows on the decibel scale, except where the two
// computations' last bits fall either side of a unit or a row.
TEST(LevelFrames, ReproduceTheDesignsSpectrumOfABlock) {
  constexpr std::size_t kWidth = 256;
  std::mt19937 random(12);
  std::uniform_int_distribution<int> sample(-32768, 32767);
  std::vector<Complex> work(4 * kWidth + 1);
  LongTransform transform(4 * kWidth);
  std::vector<double> levels(4 * kWidth / 2 + 1);
  std::vector<long double> magnitudes(kWidth);
  int straddling = 0;
  for (int block = 0; block < 200; ++block) {
    std::vector<std::int16_t> samples(kWidth);
    const int amplitude = 1 << (block % 16);
    for (std::int16_t& s : samples) {
      s = static_cast<std::int16_t>(std::clamp(sample(random) % amplitude * 2, -32768, 32767));
    }
    const std::span<double> input = transform.Input();
    std::fill(input.begin(), input.end(), 0.0);
    std::copy(samples.begin(), samples.end(), input.begin());
    BinLevels(transform.Run(), static_cast<double>(kWidth), levels);
    const std::span<const double> shown(levels.data(), kWidth);

    std::vector<std::int16_t> design = samples;
    SpectrumPhase(design, work);
    std::vector<std::int16_t> linear(kWidth);
    LinearFrameOfLevels(shown, linear);

    SpectrumMagnitudes(samples, work, magnitudes);
    const double depth = DecibelDepth(block % 21);
    std::vector<std::int16_t> decibels(kWidth);
    std::vector<std::int16_t> designDecibels(kWidth);
    DecibelFrame(magnitudes, depth, kSpectrum, designDecibels);
    DecibelFrameOfLevels(shown, depth, kSpectrum, decibels);

    for (std::size_t k = 0; k < kWidth; ++k) {
      const long double magnitude = magnitudes[k];
      // A silent block is all zeros both ways.
      const bool nearUnit =
          magnitude != 0 && std::fabs(magnitude - std::round(magnitude)) < 1e-6L * (1 + magnitude);
      if (nearUnit) {
        ++straddling;
      } else {
        ASSERT_EQ(linear[k], design[k]) << "block " << block << ", column " << k;
      }
      ASSERT_LE(std::abs(linear[k] - design[k]), 1);
      const double down =
          -20 * std::log10(2 * static_cast<double>(magnitude) / 32768) / depth * 167;
      const std::int32_t row = RowOf(decibels[k], kDecibelGainDivisor, kSpectrum);
      const std::int32_t designRow = RowOf(designDecibels[k], kDecibelGainDivisor, kSpectrum);
      if (std::fabs(down - std::round(down)) > 1e-6) {
        ASSERT_EQ(row, designRow) << "block " << block << ", column " << k;
      }
      ASSERT_LE(std::abs(row - designRow), 1);
    }
  }
  // Whole magnitudes are few: the blocks' values are random.
  EXPECT_LT(straddling, 200 * 256 / 100);
}

}  // namespace
