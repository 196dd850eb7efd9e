// Clearing the instrument's screen and drawing one block on it as a trace,
// one value per pixel column, as connected lines or as separate dots. Pure:
// everything it needs comes in as arguments.
#pragma once

#include <cstdint>
#include <span>

#include "platform/canvas/Canvas.h"

// Outlines the whole canvas with the pen and fills its inside with the
// brush, so nothing of the previous block remains.
void ClearScreen(TCanvas& canvas);

// Draws one value per column, values[0] in column 0, at the rows RowOf gives
// for `gainDivisor` and `scale` (OscilloscopeScale or SpectrumScale).
// linesMode 1 joins the values with lines; any other value draws one dot per
// column, as the program's trace-style flag does. Reads the values, never
// writes them.
void DrawTrace(TCanvas& canvas, std::span<const std::int16_t> values, std::uint32_t gainDivisor,
               float scale, std::int32_t linesMode);
