// The ruler's captions for a time per screen: the values under its five
// long ticks and the unit, in ms below a second and in s from a second.
// Pure; the design's screen keeps its captions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct RulerCaptions {
  std::array<std::string, 5> values;  // one decimal, point as separator
  std::string_view unit;
};

// The oscilloscope's ruler at a time per screen of `spanMs` (kSpansMs):
// (k + 1) / 5 of the span for k = 0..4, "время, мс" below 1000 ms and
// "время, с" from it. At 0, the design's screen of `screenWidth` samples,
// the captions ScaleCaptions gives at `rateHz`, which spanMs 0 alone reads.
RulerCaptions SpanRuler(std::int32_t spanMs, std::int16_t screenWidth, std::uint32_t rateHz);
