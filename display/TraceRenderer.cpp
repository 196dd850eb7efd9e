// The trace goes straight onto the canvas, one call per column and no list
// of points, so a block costs the same whatever the block holds; rows far
// off the screen are left to the canvas's clipping.
#include "display/TraceRenderer.h"

#include <cstdint>

#include "app/InstrumentState.h"
#include "display/Row.h"

void ClearScreen(TCanvas& canvas) {
  canvas.Rectangle(0, 0, std::int32_t{ScreenWidth}, std::int32_t{ScreenHeight});
}

void DrawTrace(TCanvas& canvas, float scale) {
  const std::int32_t width = ScreenWidth;
  const std::int16_t* const values = BlockSamples;
  canvas.MoveTo(0, RowOf(values[0], GainDivisor, scale));
  if (LinesMode == 1) {
    // The first LineTo leads to the current position and draws nothing; each
    // later one joins the previous point to this one without its end pixel.
    for (std::int32_t i = 0; i < width; ++i) {
      canvas.LineTo(i, RowOf(values[i], GainDivisor, scale));
    }
    return;
  }
  // A one-pixel segment sets exactly its start pixel: one dot per column.
  for (std::int32_t i = 0; i < width; ++i) {
    const std::int32_t row = RowOf(values[i], GainDivisor, scale);
    canvas.MoveTo(i, row);
    canvas.LineTo(i + 1, row);
  }
}
