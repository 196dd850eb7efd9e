// The decibel scale: the depth of each gain step, and the row at which the
// trace renderer draws each level, through the real row formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "display/Decibels.h"
#include "display/Row.h"

namespace {

constexpr float kSpectrum = 167.0f;
constexpr long double kFullScale = 16384.0L;  // a full-scale sine's magnitude

// The magnitude of a level in dBFS.
long double Magnitude(double dbfs) { return kFullScale * std::pow(10.0L, dbfs / 20.0L); }

std::int32_t RowOfLevel(long double magnitude, double depth) {
  return RowOf(DecibelValue(magnitude, depth, kSpectrum), kDecibelGainDivisor, kSpectrum);
}

TEST(DecibelDepth, FiveDecibelsMorePerGainStep) {
  for (std::int32_t position = 0; position <= 20; ++position) {
    EXPECT_EQ(DecibelDepth(position), 20.0 + 5.0 * position) << position;
  }
}

TEST(DecibelValue, DrawsEachLevelInItsRow) {
  struct Case {
    const char* name;
    long double magnitude;
    double depth;
    std::int32_t row;
  };
  const Case cases[] = {
      {"full scale", kFullScale, 20, 0},
      {"full scale at the deepest", kFullScale, 120, 0},
      {"one spectrum unit below full scale", kFullScale - 1, 120, 0},
      {"above full scale", 32768.0L, 60, 0},
      {"one row's step below full scale", Magnitude(-60.0 / 167), 60, 1},
      {"a hair less than a row's step", Magnitude(-60.0 / 167 * 0.999), 60, 0},
      {"-60 dB half-way down 120", Magnitude(-60), 120, 83},
      {"-60 dB at the bottom of 60", Magnitude(-60), 60, 167},
      {"-60 dB below 20", Magnitude(-60), 20, 167},
      {"zero", 0.0L, 120, 167},
      {"the smallest magnitude above zero", std::numeric_limits<long double>::denorm_min(), 120,
       167},
      {"a quarter of a spectrum unit", 0.25L, 120, 134},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RowOfLevel(c.magnitude, c.depth), c.row) << c.name << ", depth " << c.depth;
    const std::int16_t value = DecibelValue(c.magnitude, c.depth, kSpectrum);
    EXPECT_GE(value, 0) << c.name;
  }
}

// Each gain step's floor lands on the zero row, and a tenth of a row above
// it on the row above.
TEST(DecibelValue, EachGainStepsFloorIsTheZeroRow) {
  for (std::int32_t position = 0; position <= 20; ++position) {
    const double depth = DecibelDepth(position);
    EXPECT_EQ(RowOfLevel(Magnitude(-depth), depth), 167) << depth;
    EXPECT_EQ(RowOfLevel(Magnitude(-depth + depth / 1670), depth), 166) << depth;
  }
}

// Away from row boundaries, every level lands in row floor(-L / depth * 167),
// and a louder level never lands lower.
TEST(DecibelValue, AgreesWithTheRowOfItsLevelEverywhere) {
  for (std::int32_t position = 0; position <= 20; ++position) {
    const double depth = DecibelDepth(position);
    std::int32_t previousRow = 168;
    for (double dbfs = -130.0; dbfs <= 3.0; dbfs += 0.01) {
      const double down = std::clamp(-dbfs / depth * 167, 0.0, 167.0);
      const std::int32_t row = RowOfLevel(Magnitude(dbfs), depth);
      if (std::fabs(down - std::round(down)) > 1e-6) {
        ASSERT_EQ(row, static_cast<std::int32_t>(down)) << dbfs << " dBFS, depth " << depth;
      }
      ASSERT_LE(row, previousRow) << dbfs << " dBFS, depth " << depth;
      previousRow = row;
    }
  }
}

// The divisor is a power of two, so the row formula is exact for every
// value: no value straddles a row boundary by rounding.
TEST(DecibelValue, TheRowFormulaIsExactForEveryValue) {
  for (std::int32_t v = 0; v <= 32767; ++v) {
    ASSERT_EQ(RowOf(static_cast<std::int16_t>(v), kDecibelGainDivisor, kSpectrum),
              (32768 - v) * 167 / 32768)
        << v;
  }
}

TEST(DecibelFrame, MapsEveryColumn) {
  const std::vector<long double> magnitudes = {kFullScale, 0.0L, Magnitude(-60)};
  std::vector<std::int16_t> values(3, -1);
  DecibelFrame(magnitudes, 120, kSpectrum, values);
  for (std::size_t k = 0; k < values.size(); ++k) {
    EXPECT_EQ(values[k], DecibelValue(magnitudes[k], 120, kSpectrum)) << k;
  }
}

}  // namespace
