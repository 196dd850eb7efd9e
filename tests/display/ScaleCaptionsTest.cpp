// The ruler captions for every time-base step in both modes, formatted under
// a locale whose decimal separator is a comma: they must still use a point.
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "display/ScaleCaptions.h"
#include "tests/support/DecimalCommaLocale.h"

namespace {

struct CaptionRow {
  std::uint32_t rate;
  const char* oscilloscope[5];
  const char* spectrum[5];
};

const CaptionRow kRows[] = {
    {44100, {"1.2", "2.3", "3.5", "4.6", "5.8"}, {"2.2", "4.4", "6.6", "8.8", "11.0"}},
    {32000, {"1.6", "3.2", "4.8", "6.4", "8.0"}, {"1.6", "3.2", "4.8", "6.4", "8.0"}},
    {22050, {"2.3", "4.6", "7.0", "9.3", "11.6"}, {"1.1", "2.2", "3.3", "4.4", "5.5"}},
    {16000, {"3.2", "6.4", "9.6", "12.8", "16.0"}, {"0.8", "1.6", "2.4", "3.2", "4.0"}},
    {11025, {"4.6", "9.3", "13.9", "18.6", "23.2"}, {"0.6", "1.1", "1.7", "2.2", "2.8"}},
    {8000, {"6.4", "12.8", "19.2", "25.6", "32.0"}, {"0.4", "0.8", "1.2", "1.6", "2.0"}},
    {6000, {"8.5", "17.1", "25.6", "34.1", "42.7"}, {"0.3", "0.6", "0.9", "1.2", "1.5"}},
};

using ScaleCaptionsTest = DecimalCommaLocale;

TEST_F(ScaleCaptionsTest, EveryStepInBothModes) {
  for (const CaptionRow& row : kRows) {
    const auto oscilloscope = ScaleCaptions(ScaleStep(0, 256, row.rate));
    const auto spectrum = ScaleCaptions(ScaleStep(1, 256, row.rate));
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(oscilloscope[k], row.oscilloscope[k])
          << row.rate << " Hz, oscilloscope, label " << k;
      EXPECT_EQ(spectrum[k], row.spectrum[k]) << row.rate << " Hz, spectrum, label " << k;
    }
  }
}

TEST_F(ScaleCaptionsTest, SpectrumRulerMatchesTheColumnsItStandsOver) {
  // Column c of the spectrum shows rate * c / 1024; each long tick's caption
  // must name the frequency of its column to within one decimal.
  const int tickColumns[] = {51, 102, 154, 205, 255};
  for (const CaptionRow& row : kRows) {
    const auto captions = ScaleCaptions(ScaleStep(1, 256, row.rate));
    for (int k = 0; k < 5; ++k) {
      const double columnKHz = row.rate * tickColumns[k] / 1024.0 / 1000.0;
      double value = 0;
      const std::string& text = captions[k];
      std::from_chars(text.data(), text.data() + text.size(), value);
      EXPECT_NEAR(value, columnKHz, 0.11) << row.rate << " Hz, label " << k;
    }
  }
}

TEST_F(ScaleCaptionsTest, UnitFollowsTheMode) {
  EXPECT_EQ(ScaleUnit(0), "время, мс");
  EXPECT_EQ(ScaleUnit(1), "частота, кГц");
}

}  // namespace
