// The trigger level's mark: its row for levels on and beyond the screen,
// the arrow head's pixels, and the pen left as it was.
#include <gtest/gtest.h>

#include "display/Row.h"
#include "display/TriggerMark.h"
#include "tests/support/Picture.h"

namespace {

TEST(TriggerMarkTest, AnArrowHeadAtTheLevelsRow) {
  const float scale = OscilloscopeScale(177);
  const struct {
    std::int32_t level;
    std::uint32_t gain;
    std::int32_t row;  // (1 - level held to 16 bits / gain) * 88.5, truncated
  } cases[] = {{0, 40000, 88},
               {20000, 40000, RowOf(20000, 40000, scale)},
               {40000, 40000, 16},
               {-65536, 40000, RowOf(-32768, 40000, scale)},
               {-5, 10, RowOf(-5, 10, scale)},
               {65536, 10, RowOf(32767, 10, scale)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(TriggerMarkRow(c.level, c.gain, scale), c.row);
    Picture picture(8, 177);
    picture.canvas.Pen.Color = 0x123456;
    DrawTriggerMark(picture.canvas, c.level, c.gain, scale, TriggerMarkColor);
    EXPECT_EQ(picture.canvas.Pen.Color, 0x123456u);
    const int halves[] = {2, 1, 0, -1};  // rows either side, by column
    EXPECT_TRUE(PictureIs(picture.canvas, [&](int x, int y) {
      const bool on = x < 3 && std::abs(y - c.row) <= halves[x];
      return on ? TriggerMarkColor : 0x000000u;
    }));
  }
}

}  // namespace
