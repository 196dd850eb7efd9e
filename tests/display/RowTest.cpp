// The row formula on the cases that pin its precision, its truncation and
// its lack of clamping, and the two vertical scales of a 177-row screen.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/InstrumentState.h"
#include "display/Row.h"

namespace {

constexpr float kScope = 88.5f;
constexpr float kSpectrum = 167.0f;

struct RowCase {
  std::int16_t value;
  std::uint32_t gainDivisor;
  float scale;
  std::int32_t row;
  const char* why;
};

const RowCase kRows[] = {
    {0, 40000, kScope, 88, "zero sits in the middle row"},
    {200, 200, kScope, 0, "full scale reaches the top row"},
    {-200, 200, kScope, 177, "minus full scale lands one row below the screen"},
    {201, 200, kScope, 0, "a product of -0.44 truncates toward zero"},
    {203, 200, kScope, -1, "larger values give negative rows, unclamped"},
    {-2, 200, kScope, 89, "a small negative value goes down"},
    {32767, 40000, kScope, 16, "largest sample at the lowest gain"},
    {-32768, 40000, kScope, 160, "smallest sample at the lowest gain"},
    {10, 10, kScope, 0, "full scale at the highest gain"},
    {11, 10, kScope, -8, "just over full scale at the highest gain"},
    {32767, 10, kScope, -289899, "far above the screen"},
    {-32768, 10, kScope, 290085, "far below the screen"},
    // Exact or double arithmetic gives 59 for a third of the gain; extended
    // precision leaves the product just below 59.
    {500, 1500, kScope, 58, "a third of 1500"},
    {100, 300, kScope, 58, "a third of 300"},
    {30, 90, kScope, 58, "a third of 90"},
    {20, 60, kScope, 58, "a third of 60"},
    {10, 30, kScope, 58, "a third of 30"},
    {0, 10, kSpectrum, 167, "spectrum zero, nine rows above the bottom frame"},
    {0, 40000, kSpectrum, 167, "spectrum zero does not depend on the gain"},
    {10, 10, kSpectrum, 0, "spectrum full scale reaches the top row"},
    {32767, 10, kSpectrum, -547041, "spectrum peak half a million rows up"},
    {-32768, 10, kSpectrum, 547392, "an overflowed spectrum value far below"},
};

TEST(RowOf, MatchesTheTableOfCases) {
  for (const RowCase& c : kRows) {
    EXPECT_EQ(RowOf(c.value, c.gainDivisor, c.scale), c.row)
        << c.why << ": value " << c.value << ", gain divisor " << c.gainDivisor << ", scale "
        << c.scale;
  }
}

// RowOf truncates through a double and corrects by one comparison; the
// plain x87 conversion must agree for every value at every gain.
TEST(RowOf, AgreesWithAPlainExtendedTruncationForEveryValueAndGain) {
  int differing = 0;
  for (const std::uint32_t gain : GainTable) {
    for (const float scale : {kScope, kSpectrum}) {
      for (int v = -32768; v <= 32767; ++v) {
        const long double p =
            (1.0L - static_cast<long double>(v) / static_cast<long double>(gain)) *
            static_cast<long double>(scale);
        const auto expected = static_cast<std::int32_t>(p);
        const std::int32_t row = RowOf(static_cast<std::int16_t>(v), gain, scale);
        if (row != expected && ++differing <= 5) {
          ADD_FAILURE() << "value " << v << ", gain divisor " << gain << ", scale " << scale
                        << ": row " << row << ", expected " << expected;
        }
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(RowOf, ScalesOfTheScreen) {
  EXPECT_EQ(OscilloscopeScale(177), 88.5f);
  EXPECT_EQ(SpectrumScale(177), 167.0f);
  EXPECT_EQ(OscilloscopeScale(100), 50.0f);
  EXPECT_EQ(SpectrumScale(100), 90.0f);
}

}  // namespace
