// The drawing canvas of a picture: a pen and a brush, a rectangle, and lines
// drawn from a current position. Pure C++ over a pixel buffer the picture
// owns; the picture learns of every change through one callback.
//
// Pixels are stored as 0xFFRRGGBB words (the layout of a 32-bit RGB image);
// colours are given as 0x00BBGGRR.
#pragma once

#include <cstdint>
#include <functional>

struct TPen {
  std::uint32_t Color = 0x000000;  // 0x00BBGGRR
};
struct TBrush {
  std::uint32_t Color = 0xFFFFFF;  // 0x00BBGGRR
};

class TCanvas {
 public:
  // pixels: height rows of strideWords 32-bit words each.
  TCanvas(std::uint32_t* pixels, int width, int height, int strideWords);

  TPen Pen;
  TBrush Brush;

  // Outlines [x1, x2) x [y1, y2) with the pen and fills the inside with the
  // brush; right and bottom edges are exclusive.
  void Rectangle(int x1, int y1, int x2, int y2);
  // Sets the current position; draws nothing.
  void MoveTo(int x, int y);
  // Draws from the current position up to, not including, (x, y), clipped to
  // the picture, and makes (x, y) the current position.
  void LineTo(int x, int y);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The stored colour at (x, y) as 0x00BBGGRR.
  std::uint32_t Pixel(int x, int y) const;

  // Called after every drawing operation that may have changed pixels.
  void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  void Changed() const;

  std::uint32_t* pixels_;
  int width_;
  int height_;
  int stride_;
  int penX_ = 0;
  int penY_ = 0;
  std::function<void()> onChange_;
};

// Colour conversions between 0x00BBGGRR and the stored 0xFFRRGGBB.
constexpr std::uint32_t PixelFromColor(std::uint32_t bgr) {
  return 0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}
constexpr std::uint32_t ColorFromPixel(std::uint32_t argb) {
  return ((argb & 0xFFu) << 16) | (argb & 0xFF00u) | ((argb >> 16) & 0xFFu);
}
