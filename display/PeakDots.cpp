/*
 * Marks each held peak with a one-pixel line, borrowing the canvas's pen colour for the pass.
 */
#include "display/PeakDots.h"

#include "analysis/PeakHold.h"
#include "display/Row.h"

void DrawPeakDots(TCanvas& canvas, std::span<const std::int16_t> peaks, std::uint32_t gainDivisor,
                  float scale, std::uint32_t color) {
  const std::uint32_t penColor = canvas.Pen.Color;
  canvas.Pen.Color = color;
  const auto width = static_cast<std::int32_t>(peaks.size());
  for (std::int32_t i = 0; i < width; ++i) {
    if (peaks[i] == kNoPeak) continue;
    const std::int32_t row = RowOf(peaks[i], gainDivisor, scale);
    canvas.MoveTo(i, row);
    // LineTo leaves out its end point, so ending one column on sets just column i.
    canvas.LineTo(i + 1, row);
  }
  canvas.Pen.Color = penColor;
}
