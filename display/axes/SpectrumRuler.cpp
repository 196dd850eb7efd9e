/*
 * Supplies the ruler's ticks for an axis and paints them. The linear axes share one fixed table,
 * while the log ticks are computed from the rate and column count through ColumnOfHz, the same
 * mapping the captions use. DrawRuler takes either list and knows nothing of frequencies.
 */
#include "display/axes/SpectrumRuler.h"

#include <array>

namespace {

constexpr int kLongTick = 9;
constexpr int kShortTick = 4;

// The design's picture: two of its long ticks are a pixel shorter.
constexpr std::array<RulerTick, 11> kFifths{{{0, 8},
                                             {25, kShortTick},
                                             {51, kLongTick},
                                             {77, kShortTick},
                                             {102, kLongTick},
                                             {128, kShortTick},
                                             {154, 8},
                                             {179, kShortTick},
                                             {205, kLongTick},
                                             {230, kShortTick},
                                             {255, kLongTick}}};

}  // namespace

// The view points at a constant with static lifetime, so callers may keep it.
std::span<const RulerTick> FifthsRulerTicks() { return kFifths; }

std::vector<RulerTick> LogRulerTicks(std::uint32_t rateHz, int columns) {
  std::vector<RulerTick> ticks;
  // The bound only ends the loop; the column check makes the exact cut. At 48000 the last decade
  // is 10000, where 20000 gets a tick and 30000, beyond F/2, does not. 10 Hz falls below the axis
  // and is skipped likewise.
  for (double decade = 10.0; decade < rateHz; decade *= 10.0) {
    for (int multiple = 1; multiple <= 9; ++multiple) {
      const int column = ColumnOfHz(SpectrumAxis::Log, multiple * decade, rateHz, columns);
      if (column < 0 || column >= columns) continue;
      const bool captioned = multiple == 1 || multiple == 2 || multiple == 5;
      ticks.push_back({column, captioned ? kLongTick : kShortTick});
    }
  }
  // Frequencies rise through both loops, so the ticks need no sorting; close ones may share a
  // column when columns are few.
  return ticks;
}

std::vector<RulerTick> SpectrumRulerTicks(SpectrumAxis axis, std::uint32_t rateHz, int columns) {
  if (axis == SpectrumAxis::Log) return LogRulerTicks(rateHz, columns);
  const std::span<const RulerTick> fifths = FifthsRulerTicks();
  return {fifths.begin(), fifths.end()};
}

void DrawRuler(TCanvas& canvas, std::span<const RulerTick> ticks) {
  const TPen pen = canvas.Pen;
  const TBrush brush = canvas.Brush;
  // Rectangle outlines with the pen and fills with the brush, so both take the field colour, or a
  // border would show.
  canvas.Pen.Color = kRulerFieldColor;
  canvas.Brush.Color = kRulerFieldColor;
  canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
  canvas.Pen.Color = kRulerTickColor;
  for (const RulerTick& tick : ticks) {
    // LineTo leaves its end pixel: the tick covers rows 0 ... length - 1.
    canvas.MoveTo(tick.column, 0);
    canvas.LineTo(tick.column, tick.length);
  }
  canvas.Pen = pen;
  canvas.Brush = brush;
}
