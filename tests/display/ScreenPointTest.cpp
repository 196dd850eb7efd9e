// The tooltip's reading of a screen point: the row formula read backwards,
// checked against every value the formula draws, and the column's time and
// frequency.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "app/InstrumentState.h"
#include "display/Decibels.h"
#include "display/Row.h"
#include "display/ScreenPoint.h"

namespace {

constexpr float kScope = 88.5f;
constexpr float kSpectrum = 167.0f;

TEST(ValueAtRow, MatchesTheTableOfCases) {
  struct Case {
    std::int32_t row;
    std::uint32_t gainDivisor;
    float scale;
    double value;
  };
  const Case cases[] = {
      {88, 40000, kScope, 0.0},  // the middle row reads zero
      {0, 200, kScope, 200.0},   // the top row reads full scale
      {1, 200, kScope, 200.0 * (1 - 1.5 / 88.5)},
      {176, 10, kScope, 10.0 * (1 - 176.5 / 88.5)},
      {0, 10, kSpectrum, 10.0},
      {166, 40000, kSpectrum, 40000.0 * (1 - 166.5 / 167)},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ValueAtRow(c.row, c.gainDivisor, c.scale), c.value)
        << "row " << c.row << ", gain divisor " << c.gainDivisor << ", scale " << c.scale;
  }
}

// Whatever value is drawn in a row inside the screen's frame, the tooltip
// there reads it to within half a row.
TEST(ValueAtRow, ReadsEveryDrawnValueWithinHalfARow) {
  int misread = 0;
  for (const std::uint32_t gain : GainTable) {
    for (const float scale : {kScope, kSpectrum}) {
      const double halfRow = gain / (2.0 * scale);
      for (int v = -32768; v <= 32767; ++v) {
        const std::int32_t row = RowOf(static_cast<std::int16_t>(v), gain, scale);
        if (row < 1 || row > 175) continue;
        const double read = ValueAtRow(row, gain, scale);
        if (std::abs(read - v) > halfRow * (1 + 1e-9) && ++misread <= 5) {
          ADD_FAILURE() << "value " << v << " drawn in row " << row << " at gain divisor " << gain
                        << ", scale " << scale << " reads " << read;
        }
      }
    }
  }
  EXPECT_EQ(misread, 0);
}

TEST(DecibelsAtRow, MatchesTheTableOfCases) {
  EXPECT_DOUBLE_EQ(DecibelsAtRow(0, 20, kSpectrum), -0.5 * 20 / 167);
  EXPECT_DOUBLE_EQ(DecibelsAtRow(83, 120, kSpectrum), -83.5 * 120 / 167);
  EXPECT_DOUBLE_EQ(DecibelsAtRow(166, 20, kSpectrum), -166.5 * 20 / 167);
  EXPECT_DOUBLE_EQ(DecibelsAtRow(167, 20, kSpectrum), -20.0) << "the zero row: the depth and below";
  EXPECT_DOUBLE_EQ(DecibelsAtRow(175, 120, kSpectrum), -120.0);
}

// A level drawn on the decibel scale reads back, at the row it is drawn in,
// to within half a row, at every depth of the gain track bar.
TEST(DecibelsAtRow, ReadsEveryDrawnLevelWithinHalfARow) {
  int misread = 0;
  for (std::int32_t position = 0; position <= GainSteps; ++position) {
    const double depth = DecibelDepth(position);
    const double halfRow = depth / (2 * kSpectrum);
    for (double dbfs = 0; dbfs > -depth; dbfs -= 0.01) {
      const long double magnitude = 16384.0L * std::pow(10.0L, dbfs / 20);
      const std::int32_t row =
          RowOf(DecibelValue(magnitude, depth, kSpectrum), kDecibelGainDivisor, kSpectrum);
      const double read = DecibelsAtRow(row, depth, kSpectrum);
      if (std::abs(read - dbfs) > halfRow + 1e-9 && ++misread <= 5) {
        ADD_FAILURE() << dbfs << " dBFS drawn in row " << row << " at depth " << depth << " reads "
                      << read;
      }
    }
  }
  EXPECT_EQ(misread, 0);
}

TEST(ScreenPoint, ColumnsReadTimeAndFrequency) {
  EXPECT_DOUBLE_EQ(ColumnMilliseconds(0, 44100), 0.0);
  EXPECT_DOUBLE_EQ(ColumnMilliseconds(256, 32000), 8.0);
  EXPECT_DOUBLE_EQ(ColumnMilliseconds(6, 6000), 1.0);
  EXPECT_DOUBLE_EQ(ColumnHertz(32, 44100, 256), 1378.125);
  EXPECT_DOUBLE_EQ(ColumnHertz(255, 6000, 256), 255 * 6000.0 / 1024);
}

}  // namespace
