// The row of the screen at which a value of the block is drawn, and the two
// vertical scales (oscilloscope and spectrum) it is drawn with. Pure
// functions of plain values, shared by the renderer and its tests.
#pragma once

#include <cstdint>

// Row of value v: (1 - v / gainDivisor) * scale, truncated toward zero.
// Not clamped: rows off the screen are the canvas's to clip. gainDivisor
// must not be 0.
std::int32_t RowOf(std::int16_t value, std::uint32_t gainDivisor, float scale);

// Oscilloscope mode: 0 sits half-way down the screen (88.5 for 177 rows).
float OscilloscopeScale(std::int16_t screenHeight);
// Spectrum mode: 0 sits ten rows above the bottom edge (167 for 177 rows).
float SpectrumScale(std::int16_t screenHeight);
