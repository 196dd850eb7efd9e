// The trace goes straight onto the canvas, one call per column and no list
// of points, so a block costs the same whatever the block holds; rows far
// off the screen are left to the canvas's clipping.
#include "display/TraceRenderer.h"

#include "display/Row.h"

void ClearScreen(TCanvas& canvas) { canvas.Rectangle(0, 0, canvas.Width(), canvas.Height()); }

void DrawTrace(TCanvas& canvas, std::span<const std::int16_t> values, std::uint32_t gainDivisor,
               float scale, std::int32_t linesMode) {
  if (values.empty()) return;
  const auto width = static_cast<std::int32_t>(values.size());
  canvas.MoveTo(0, RowOf(values[0], gainDivisor, scale));
  if (linesMode == 1) {
    // The first LineTo leads to the current position and draws nothing; each
    // later one joins the previous point to this one without its end pixel.
    for (std::int32_t i = 0; i < width; ++i) {
      canvas.LineTo(i, RowOf(values[i], gainDivisor, scale));
    }
    return;
  }
  // A one-pixel segment sets exactly its start pixel: one dot per column.
  for (std::int32_t i = 0; i < width; ++i) {
    const std::int32_t row = RowOf(values[i], gainDivisor, scale);
    canvas.MoveTo(i, row);
    canvas.LineTo(i + 1, row);
  }
}
