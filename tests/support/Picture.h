// A picture in memory with its canvas, and a whole-picture comparison that
// names the first pixels that differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/canvas/Canvas.h"

// Pairs a block of 32-bit pixels, one fill colour at first, with a canvas set up over it, and
// checks a canvas pixel by pixel against a function of x and y.
struct Picture {
  Picture(int width, int height, std::uint32_t fill = 0xFF000000u)
      : pixels(static_cast<std::size_t>(width) * height, fill),
        canvas(pixels.data(), width, height, width) {}
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // Must stay declared before canvas, whose initialiser takes pixels.data(); resizing it later
  // could move the storage from under that pointer.
  std::vector<std::uint32_t> pixels;
  TCanvas canvas;
};

// Every pixel's colour (0x00BBGGRR) against expected(x, y).
inline testing::AssertionResult PictureIs(const TCanvas& canvas,
                                          const std::function<std::uint32_t(int, int)>& expected) {
  std::ostringstream report;
  int wrong = 0;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const std::uint32_t want = expected(x, y);
      const std::uint32_t got = canvas.Pixel(x, y);
      if (got == want) continue;
      // Counting goes on past the eighth difference, so the failure gives the full total but lists
      // only the first eight, top row first.
      if (++wrong <= 8) {
        report << " (" << x << ", " << y << ") is 0x" << std::hex << got << " not 0x" << want
               << std::dec << ";";
      }
    }
  }
  if (wrong == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << wrong << " pixels differ:" << report.str();
}
