// The ruler under the spectrum, as a picture: the design's ruler for the
// linear axes, and one whose ticks sit at the frequencies of log paper for
// the log axis. Pure: the ticks are plain values, and the picture is drawn
// on a canvas the caller owns.
#pragma once

#include <span>
#include <vector>

#include "display/axes/SpectrumAxis.h"
#include "platform/canvas/Canvas.h"

// The ruler's field and its ticks (0x00BBGGRR), as in the design's picture.
constexpr std::uint32_t kRulerFieldColor = 0xC0C0C0;
constexpr std::uint32_t kRulerTickColor = 0x000000;

// A tick, one pixel wide, hanging from the ruler's top row in `column`.
struct RulerTick {
  int column = 0;
  int length = 0;  // pixels

  bool operator==(const RulerTick&) const = default;
};

// The design's ruler, for the oscilloscope and the linear spectrum axes:
// long ticks at the screen's left edge and the ends of its five fifths,
// short ones halving them, at the columns and lengths of the design's
// picture.
std::span<const RulerTick> FifthsRulerTicks();

// The log axis's ticks, in the column that shows each frequency
// (ColumnOfHz), for 20, 30 ... 90, 100, 200 ... 900, 1000 ... Hz below F/2:
// long (as the design's long ticks) at 1, 2 and 5 times a power of ten,
// short elsewhere. In order of column.
std::vector<RulerTick> LogRulerTicks(std::uint32_t rateHz, int columns);

// The ticks of `axis`: the design's on the linear axes, LogRulerTicks on
// the log axis.
std::vector<RulerTick> SpectrumRulerTicks(SpectrumAxis axis, std::uint32_t rateHz, int columns);

// Paints the whole canvas with the field and draws the ticks on it; ticks
// off the canvas are clipped. The canvas's pen and brush are left as they
// were.
void DrawRuler(TCanvas& canvas, std::span<const RulerTick> ticks);
