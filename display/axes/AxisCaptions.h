// The captions under the spectrum's ruler on each frequency axis. The linear
// axes keep the design's five captions in kilohertz under its long ticks;
// the log axis places captions at 20, 50, 100, 200, 500 Hz and 1, 2, 5, 10,
// 20 kHz under its own ticks, as many as fit. Pure: the caller measures
// text in its own font and passes the measure in.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "display/axes/SpectrumAxis.h"

// The captions of the five long ticks right of 0 on a linear axis, in kHz
// with one decimal: on the quarter axis the design's (ScaleCaptions of
// ScaleStep), on the half axis twice those steps, so the fifth reads F/2.
// The log axis has none: use LogAxisCaptions.
std::array<std::string, 5> LinearAxisCaptions(SpectrumAxis axis, std::int16_t screenWidth,
                                              std::uint32_t rateHz);

// The quantity and unit under the captions: the design's "частота, кГц" on
// the linear axes, "частота, Гц" on the log axis, whose captions are in Hz
// with "к" for a thousand.
std::string_view SpectrumAxisUnit(SpectrumAxis axis);

// The span, in screen columns, that captions may cover: [left, right), and
// the least gap between two captions, in pixels. The design's labels run
// from 3 pixels left of the screen (under its "0") to 7 right of its last
// column.
struct CaptionRoom {
  int left = -3;
  int right = 263;
  int gap = 4;
};

// One caption and where it goes: its text covers screen columns
// [left, right), which include tickColumn.
struct PlacedCaption {
  int tickColumn = 0;
  std::string text;
  int left = 0;
  int right = 0;

  bool operator==(const PlacedCaption&) const = default;
};

// The caption text of a log-axis frequency: "20" ... "500", then "1к",
// "2к" ... "20к".
std::string LogCaptionText(int hz);

// The log axis's captions that fit, in order of column. Each is centred on
// the tick of its frequency (LogRulerTicks), then moved inward just enough
// to lie within the room, as long as it still covers its tick. They are
// placed by importance: 20 Hz (the axis's start) first, then the powers of
// ten, then 2 and then 5 times them, each only where it keeps the gap to
// those already placed. textWidth gives a text's width in pixels.
std::vector<PlacedCaption> LogAxisCaptions(std::uint32_t rateHz, int columns,
                                           const std::function<int(std::string_view)>& textWidth,
                                           const CaptionRoom& room = {});
