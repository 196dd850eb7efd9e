// The ruler's captions for every time per screen, under a locale whose
// decimal separator is a comma: ms below a second, s from it, and the
// design's screen as today at every rate.
#include <gtest/gtest.h>

#include "display/ScaleCaptions.h"
#include "display/SpanCaptions.h"
#include "display/SpanPlacement.h"
#include "tests/support/DecimalCommaLocale.h"

namespace {

using SpanCaptionsTest = DecimalCommaLocale;

TEST_F(SpanCaptionsTest, EverySpanInItsUnit) {
  struct Row {
    std::int32_t spanMs;
    const char* values[5];
    const char* unit;
  };
  const Row rows[] = {
      {10, {"2.0", "4.0", "6.0", "8.0", "10.0"}, "время, мс"},
      {20, {"4.0", "8.0", "12.0", "16.0", "20.0"}, "время, мс"},
      {50, {"10.0", "20.0", "30.0", "40.0", "50.0"}, "время, мс"},
      {100, {"20.0", "40.0", "60.0", "80.0", "100.0"}, "время, мс"},
      {200, {"40.0", "80.0", "120.0", "160.0", "200.0"}, "время, мс"},
      {500, {"100.0", "200.0", "300.0", "400.0", "500.0"}, "время, мс"},
      {1000, {"0.2", "0.4", "0.6", "0.8", "1.0"}, "время, с"},
      {2000, {"0.4", "0.8", "1.2", "1.6", "2.0"}, "время, с"},
  };
  ASSERT_EQ(std::size(rows) + 1, kSpansMs.size()) << "a row for every span but the design's";
  for (const Row& row : rows) {
    // The rate does not matter away from the design's screen.
    for (const std::uint32_t rate : {44100u, 6000u}) {
      const RulerCaptions ruler = SpanRuler(row.spanMs, 256, rate);
      for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(ruler.values[k], row.values[k]) << row.spanMs << " ms, label " << k;
      }
      EXPECT_EQ(ruler.unit, row.unit) << row.spanMs << " ms";
    }
  }
}

// Byte for byte ScaleCaptions' oscilloscope captions (ScaleCaptionsTest
// pins them), at every rate.
TEST_F(SpanCaptionsTest, TheDesignsScreenKeepsItsCaptions) {
  for (const std::uint32_t rate : {44100u, 32000u, 22050u, 16000u, 11025u, 8000u, 6000u}) {
    const RulerCaptions ruler = SpanRuler(0, 256, rate);
    EXPECT_EQ(ruler.values, ScaleCaptions(ScaleStep(0, 256, rate))) << rate;
    EXPECT_EQ(ruler.unit, "время, мс") << rate;
  }
}

}  // namespace
