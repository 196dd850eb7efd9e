// A minimal Windows bitmap reader for the tests: BITMAPINFOHEADER files of
// 24 or 32 bits per pixel, uncompressed. Written apart from Qt so that a
// saved screen is checked by something other than the code that wrote it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Bitmap {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first

  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// The decoded bitmap, or nothing with *why set.
std::optional<Bitmap> DecodeBmp(const std::vector<std::uint8_t>& bytes, std::string* why);

std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
