// Clearing the instrument's screen and drawing one block on it as a trace,
// one value per pixel column, as connected lines or as separate dots.
#pragma once

#include "platform/Canvas.h"

// Outlines the whole screen with the pen and fills its inside with the
// brush, so nothing of the previous block remains.
void ClearScreen(TCanvas& canvas);

// Draws the ScreenWidth values at BlockSamples with the given vertical scale
// (OscilloscopeScale or SpectrumScale) and the gain in force. Reads the
// block, never writes it.
void DrawTrace(TCanvas& canvas, float scale);
