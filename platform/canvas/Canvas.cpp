// The canvas over a picture's pixel buffer: clipping of every drawing to the
// picture and the change notice that makes the picture's widget repaint.
#include "platform/canvas/Canvas.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/canvas/LineRaster.h"

TCanvas::TCanvas(std::uint32_t* pixels, int width, int height, int strideWords)
    : pixels_(pixels), width_(width), height_(height), stride_(strideWords) {}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const int left = std::max(x1, 0);
  const int right = std::min(x2, width_);  // exclusive
  const int top = std::max(y1, 0);
  const int bottom = std::min(y2, height_);
  if (left < right && top < bottom) {
    const std::uint32_t pen = PixelFromColor(Pen.Color);
    const std::uint32_t brush = PixelFromColor(Brush.Color);
    const std::size_t count = static_cast<std::size_t>(right - left);
    const auto row = [&](int y) {
      return pixels_ + static_cast<std::ptrdiff_t>(y) * stride_ + left;
    };
    // Every inside row is the same: the first one is drawn, the others are
    // copies, which a block copy makes at the memory's pace rather than a
    // pixel at a time (the screen's clear took ten times a plain fill).
    const std::uint32_t* inside = nullptr;
    for (int y = top; y < bottom; ++y) {
      std::uint32_t* pixels = row(y);
      if (y == y1 || y == y2 - 1) {
        std::fill_n(pixels, count, pen);
      } else if (inside != nullptr) {
        std::memcpy(pixels, inside, count * sizeof *pixels);
      } else {
        std::fill_n(pixels, count, brush);
        if (x1 == left) pixels[0] = pen;
        if (x2 == right) pixels[count - 1] = pen;
        inside = pixels;
      }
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
