// The screen control repaints from its picture at most once per display
// frame, however fast blocks are drawn, and always shows the latest block;
// a timer runs only while a change waits for its frame.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <vector>

#include "platform/widgets/Image.h"
#include "tests/support/EventLoop.h"

namespace {

TEST(ImageRepaintTest, DrawingsWithinAFrameShareOneRepaint) {
  TImage image;
  image.resize(256, 177);
  TCanvas& canvas = image.Canvas();
  const int before = image.RepaintRequests();
  // A burst of blocks inside one frame: the first repaints at once, the rest
  // are folded into one repaint at the end of the frame.
  for (int block = 0; block < 50; ++block) {
    canvas.Rectangle(0, 0, 256, 177);
    canvas.MoveTo(0, block);
    canvas.LineTo(255, block);
  }
  EXPECT_EQ(image.RepaintRequests() - before, 1);
  EXPECT_TRUE(image.ChangeWaiting());
  RunEventsFor(std::chrono::milliseconds(100));
  EXPECT_EQ(image.RepaintRequests() - before, 2) << "the last block still reaches the screen";
  EXPECT_FALSE(image.ChangeWaiting()) << "a timer left running with nothing to repaint";
  RunEventsFor(std::chrono::milliseconds(100));
  EXPECT_EQ(image.RepaintRequests() - before, 2) << "nothing changed, nothing repainted";
}

TEST(ImageRepaintTest, CanvasMatchesTheControlAndKeepsItsPicture) {
  TImage image;
  image.resize(256, 177);
  TCanvas& first = image.Canvas();
  EXPECT_EQ(&first, &image.Canvas());
  EXPECT_EQ(image.Picture().size(), QSize(256, 177));
  first.Pen.Color = 0x0000FF;  // red, as 0x00BBGGRR
  first.MoveTo(3, 4);
  first.LineTo(4, 4);
  EXPECT_EQ(image.Picture().pixel(3, 4), qRgb(255, 0, 0));
}

// A picture the program drew, smaller than the control as the ruler is,
// is shown as it is, and the rest of the control is the window's.
TEST(ImageRepaintTest, ShowsAPictureTheProgramDrew) {
  TImage image;
  image.resize(257, 17);
  image.setPicture(QStringLiteral(":/nonexistent.xpm"));
  QImage ruler(256, 16, QImage::Format_RGB32);
  ruler.fill(qRgb(192, 192, 192));
  ruler.setPixel(51, 0, qRgb(0, 0, 0));
  image.ShowPicture(ruler);
  EXPECT_TRUE(image.pictureFile().isEmpty());
  EXPECT_EQ(image.Picture(), ruler);
  const QImage shown = image.grab().toImage();
  EXPECT_EQ(shown.pixel(51, 0), qRgb(0, 0, 0));
  EXPECT_EQ(shown.pixel(50, 0), qRgb(192, 192, 192));
  EXPECT_EQ(shown.pixel(256, 16), image.palette().window().color().rgb());
}

TEST(ImageRepaintTest, RequestedDrawingsWaitForTheFrameAndDrawOnlyTheNewest) {
  TImage image;
  image.resize(256, 177);
  TCanvas& canvas = image.Canvas();
  canvas.Pen.Color = 0x0000FF;  // red on the white of a fresh picture
  int newest = 0;
  std::vector<int> drawn;
  image.SetRenderer([&] {
    drawn.push_back(newest);
    canvas.MoveTo(0, newest);
    canvas.LineTo(255, newest);
  });
  // After a quiet spell the first picture is drawn at once, and nothing
  // waits: a drawing a frame after it wakes no timer first.
  newest = 1;
  image.RequestRender();
  EXPECT_EQ(drawn, std::vector{1});
  EXPECT_FALSE(image.ChangeWaiting());
  // Within the frame, requests wait and fold into one drawing of the newest.
  for (newest = 2; newest <= 20; ++newest) image.RequestRender();
  newest = 20;
  EXPECT_EQ(drawn, std::vector{1});
  RunEventsFor(std::chrono::milliseconds(100));
  EXPECT_EQ(drawn, (std::vector{1, 20}));
  EXPECT_EQ(image.RepaintRequests(), 2);

  // Whoever reads the picture gets the newest one drawn first.
  newest = 30;
  image.RequestRender();  // at once: the frame has passed
  newest = 31;
  image.RequestRender();  // waits for the frame
  EXPECT_EQ(image.Picture().pixel(100, 31), qRgb(255, 0, 0));
  EXPECT_EQ(drawn, (std::vector{1, 20, 30, 31}));
  RunEventsFor(std::chrono::milliseconds(100));
  EXPECT_EQ(drawn.size(), 4u) << "a picture is drawn once";
}

}  // namespace
