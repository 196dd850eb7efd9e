// The canvas's line rasteriser: Bresenham's integer walk from a start pixel
// towards an end pixel that is never set, clipped to a picture analytically.
// The trace hands it rows hundreds of thousands of pixels off the picture, so
// the clip finds the visible stretch of the walk by arithmetic instead of
// walking to it: the cost of a segment follows the pixels it sets, never its
// length, and the pixels set are exactly those the whole walk would set there.
#pragma once

#include <cstdint>

// The part of one segment's walk that lies inside a picture.
struct LineRun {
  std::int32_t x = 0;  // first pixel inside the picture
  std::int32_t y = 0;
  std::int32_t count = 0;  // pixels inside; 0 when the segment misses
  bool xMajor = true;      // steps along x every pixel (else along y)
  std::int32_t stepX = 1;  // +1 or -1
  std::int32_t stepY = 1;
  // Bresenham's decision term after the first pixel: the minor coordinate
  // steps when it is positive. With A and B the major and minor lengths it
  // loses 2A on a minor step and gains 2B on every step.
  std::int64_t decision = 0;
  std::int64_t twiceMajor = 0;  // 2A
  std::int64_t twiceMinor = 0;  // 2B
};

// The visible part of the segment from (x0, y0) up to, not including,
// (x1, y1), for a picture of width x height pixels. A segment of no length
// sets nothing.
LineRun ClipLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                 std::int32_t width, std::int32_t height);

// Of the segment from (x, y) to (x + 1, y + rise), the pixels in column x:
// the first PixelsInFirstColumn(rise) of the rows from y towards y + rise.
// The rest, up to the excluded end pixel, lie in column x + 1. Lets a
// drawing of many one-column joins merge each into its columns' strokes.
std::int64_t PixelsInFirstColumn(std::int64_t rise);

// Sets the run's pixels to value in a picture of rows strideWords words apart.
void FillLine(const LineRun& run, std::uint32_t* pixels, std::int32_t strideWords,
              std::uint32_t value);
