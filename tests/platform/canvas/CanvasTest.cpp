// The canvas's rectangle, its line end-point rule and its change notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "tests/support/Picture.h"

namespace {

// Both colours read the same with red and blue swapped, so the picture tests below do not depend
// on byte order; the last test checks that separately.
constexpr std::uint32_t kPen = 0xFFFFFF;
constexpr std::uint32_t kBrush = 0x008000;

// Rows of the picture drawn as '#' (pen), 'o' (brush) and '.' (untouched).
testing::AssertionResult Looks(const TCanvas& canvas, const std::vector<std::string>& rows) {
  return PictureIs(canvas, [&](int x, int y) -> std::uint32_t {
    // The checked at() calls throw if the expected rows are smaller than a pixel asked for.
    switch (rows.at(y).at(x)) {
      case '#':
        return kPen;
      case 'o':
        return kBrush;
      default:
        return 0;
    }
  });
}

TEST(Canvas, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  Picture picture(8, 6);
  TCanvas& canvas = picture.canvas;
  canvas.Pen.Color = kPen;
  canvas.Brush.Color = kBrush;
  // The right and bottom bounds are excluded: columns 1 to 5 and rows 1 to 4 are covered, the
  // outermost of them by the pen, which leaves 3 x 2 pixels for the brush.
  canvas.Rectangle(1, 1, 6, 5);
  EXPECT_TRUE(Looks(canvas, {"........",  //
                             ".#####..",  //
                             ".#ooo#..",  //
                             ".#ooo#..",  //
                             ".#####..",  //
                             "........"}));
}

TEST(Canvas, RectangleIsClippedAndTakesCornersInAnyOrder) {
  for (const bool swapped : {false, true}) {
    Picture picture(8, 6);
    TCanvas& canvas = picture.canvas;
    canvas.Pen.Color = kPen;
    canvas.Brush.Color = kBrush;
    if (swapped) {
      // Columns -2 to 4 and rows 3 to 9 are covered. The left and bottom edges lie off the picture
      // and are not redrawn at its border, so column 0 shows the brush below row 3.
      canvas.Rectangle(5, 10, -2, 3);
    } else {
      canvas.Rectangle(-2, 3, 5, 10);
    }
    EXPECT_TRUE(Looks(canvas, {"........",  //
                               "........",  //
                               "........",  //
                               "#####...",  //
                               "oooo#...",  //
                               "oooo#..."}))
        << (swapped ? "corners swapped" : "corners in order");
  }
}

TEST(Canvas, RectangleDrawsItsDefinitionForEveryPlacement) {
  // An 8 x 6 picture whose rows are 11 words apart: the 3 words past each
  // row must stay as they are. Each word starts out different, so that a
  // pixel copied from the wrong place shows.
  constexpr int width = 8, height = 6, stride = 11;
  const auto untouched = [](int i) { return 0xFF000000u | static_cast<std::uint32_t>(i); };
  struct Case {
    int x1, y1, x2, y2;
  };
  // Besides clipping at each side and swapped corners, these include shapes with no room for the
  // brush (2 x 2, one column, one row) and empty ones with equal x or y. {9, 1, 12, 4} lies past
  // the width but partly within the stride, so clipping to the wrong one would write into the
  // padding.
  const Case cases[] = {
      {1, 1, 6, 5},  {0, 0, 8, 6},  {-1, -1, 9, 7}, {-3, 1, 4, 5}, {4, 1, 12, 5},
      {1, -4, 6, 3}, {1, 3, 6, 10}, {-2, -2, 3, 2}, {2, 1, 3, 6},  {1, 2, 7, 3},
      {2, 2, 4, 4},  {3, 3, 3, 5},  {3, 3, 5, 3},   {9, 1, 12, 4}, {-5, -5, -1, -1},
      {1, 6, 4, 9},  {6, 5, 1, 1},  {12, -3, 5, 2}, {7, 0, 8, 6},  {0, 5, 8, 6},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> pixels(stride * height);
    for (int i = 0; i < stride * height; ++i) pixels[i] = untouched(i);
    TCanvas canvas(pixels.data(), width, height, stride);
    canvas.Pen.Color = kPen;
    canvas.Brush.Color = kBrush;
    canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
    const int left = std::min(c.x1, c.x2), right = std::max(c.x1, c.x2);
    const int top = std::min(c.y1, c.y2), bottom = std::max(c.y1, c.y2);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < stride; ++x) {
        std::uint32_t expected = untouched(y * stride + x);
        if (x < width && x >= left && x < right && y >= top && y < bottom) {
          // Edges belong to the unclipped rectangle: for {-3, 1, 4, 5} the left edge is column -3,
          // so column 0 is brush in rows 2 and 3.
          const bool edge = x == left || x == right - 1 || y == top || y == bottom - 1;
          // The raw words are compared, so the colour has to be converted to its stored form
          // first.
          expected = PixelFromColor(edge ? kPen : kBrush);
        }
        ASSERT_EQ(pixels[y * stride + x], expected)
            << "Rectangle(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ") at (" << x
            << ", " << y << ")";
      }
    }
  }
}

TEST(Canvas, LineToStopsBeforeItsEndAndMovesThePosition) {
  Picture picture(8, 6);
  TCanvas& canvas = picture.canvas;
  canvas.Pen.Color = kPen;
  canvas.MoveTo(1, 1);
  // Sets columns 1 to 4 only; the corner (5, 1) comes from the next line, which in turn leaves (5,
  // 4) clear.
  canvas.LineTo(5, 1);
  canvas.LineTo(5, 4);  // starts where the last one ended
  canvas.LineTo(5, 4);  // to the current position: nothing
  canvas.MoveTo(0, 5);
  canvas.LineTo(3, 5);
  canvas.MoveTo(7, 5);
  canvas.LineTo(7, 5);
  EXPECT_TRUE(Looks(canvas, {"........",  //
                             ".#####..",  //
                             ".....#..",  //
                             ".....#..",  //
                             "........",  //
                             "###....."}));
}

TEST(Canvas, EveryDrawingOperationNotifiesAChange) {
  Picture picture(8, 6);
  TCanvas& canvas = picture.canvas;
  int changes = 0;
  canvas.SetOnChange([&] { ++changes; });
  canvas.MoveTo(2, 2);
  EXPECT_EQ(changes, 0) << "MoveTo draws nothing";
  canvas.LineTo(4, 2);
  canvas.LineTo(4, 2);
  canvas.LineTo(400000, -300000);  // entirely off the picture
  canvas.Rectangle(0, 0, 8, 6);
  // Three LineTo calls and one Rectangle: the second LineTo has no length and sets no pixel, yet
  // it still notifies.
  EXPECT_EQ(changes, 4);
}

TEST(Canvas, ColoursAreGivenAsBgrAndStoredAsRgb) {
  Picture picture(2, 1);
  TCanvas& canvas = picture.canvas;
  canvas.Pen.Color = 0x00332211;  // red 0x11, green 0x22, blue 0x33
  canvas.MoveTo(0, 0);
  // The end is excluded, so only pixel 0 takes the pen and pixel 1 keeps its initial opaque black.
  canvas.LineTo(1, 0);
  EXPECT_EQ(picture.pixels[0], 0xFF112233u);
  // Pixel converts back, returning the colour in the order the pen was given, without the 0xFF top
  // byte of the stored word.
  EXPECT_EQ(canvas.Pixel(0, 0), 0x00332211u);
  EXPECT_EQ(picture.pixels[1], 0xFF000000u);
}

}  // namespace
