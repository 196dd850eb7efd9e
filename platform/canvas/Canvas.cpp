// The canvas over a picture's pixel buffer: clipping of every drawing to the
// picture and the change notice that makes the picture's widget repaint.
#include "platform/canvas/Canvas.h"

#include <algorithm>
#include <utility>

#include "platform/canvas/LineRaster.h"

TCanvas::TCanvas(std::uint32_t* pixels, int width, int height, int strideWords)
    : pixels_(pixels), width_(width), height_(height), stride_(strideWords) {}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x1 < x2 && y1 < y2) {
    const std::uint32_t pen = PixelFromColor(Pen.Color);
    const std::uint32_t brush = PixelFromColor(Brush.Color);
    const int left = std::max(x1, 0);
    const int right = std::min(x2, width_);  // exclusive
    int top = std::max(y1, 0);
    const int bottom = std::min(y2, height_);
    const int lastX = x2 - 1;
    const int lastY = y2 - 1;
    if (left >= right) top = bottom;  // nothing of it inside
    for (int y = top; y < bottom; ++y) {
      std::uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * stride_;
      if (y == y1 || y == lastY) {
        std::fill(row + left, row + right, pen);
        continue;
      }
      std::fill(row + left, row + right, brush);
      if (x1 == left) row[x1] = pen;
      if (lastX < right) row[lastX] = pen;
    }
  }
  Changed();
}

void TCanvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void TCanvas::LineTo(int x, int y) {
  const LineRun run = ClipLine(penX_, penY_, x, y, width_, height_);
  FillLine(run, pixels_, stride_, PixelFromColor(Pen.Color));
  penX_ = x;
  penY_ = y;
  Changed();
}

std::uint32_t TCanvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return ColorFromPixel(pixels_[static_cast<std::ptrdiff_t>(y) * stride_ + x]);
}

void TCanvas::Changed() const {
  if (onChange_) onChange_();
}
