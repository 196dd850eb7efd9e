// The canvas's rectangle, its line end-point rule and its change notices.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "tests/support/Picture.h"

namespace {

constexpr std::uint32_t kPen = 0xFFFFFF;
constexpr std::uint32_t kBrush = 0x008000;

// Rows of the picture drawn as '#' (pen), 'o' (brush) and '.' (untouched).
testing::AssertionResult Looks(const TCanvas& canvas, const std::vector<std::string>& rows) {
  return PictureIs(canvas, [&](int x, int y) -> std::uint32_t {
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

TEST(Canvas, LineToStopsBeforeItsEndAndMovesThePosition) {
  Picture picture(8, 6);
  TCanvas& canvas = picture.canvas;
  canvas.Pen.Color = kPen;
  canvas.MoveTo(1, 1);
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
  EXPECT_EQ(changes, 4);
}

TEST(Canvas, ColoursAreGivenAsBgrAndStoredAsRgb) {
  Picture picture(2, 1);
  TCanvas& canvas = picture.canvas;
  canvas.Pen.Color = 0x00332211;  // red 0x11, green 0x22, blue 0x33
  canvas.MoveTo(0, 0);
  canvas.LineTo(1, 0);
  EXPECT_EQ(picture.pixels[0], 0xFF112233u);
  EXPECT_EQ(canvas.Pixel(0, 0), 0x00332211u);
  EXPECT_EQ(picture.pixels[1], 0xFF000000u);
}

}  // namespace
