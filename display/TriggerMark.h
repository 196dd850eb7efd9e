// The trigger level's mark at the screen's left edge: a small arrow head
// pointing into the screen at the level's row. Pure: everything it needs
// comes in as arguments.
#pragma once

#include <cstdint>

#include "platform/canvas/Canvas.h"

// Cyan (0x00BBGGRR): told from the white trace and the yellow held peaks.
constexpr std::uint32_t TriggerMarkColor = 0xFFFF00;

// The row the level stands at: RowOf's, for a level held to the 16-bit
// range, so a level beyond full scale shows at the edge it lies beyond.
std::int32_t TriggerMarkRow(std::int32_t level, std::uint32_t gainDivisor, float scale);

// Draws the arrow head at TriggerMarkRow in `color`: five rows tall at
// column 0, three at column 1, one at column 2, clipped to the canvas. The
// pen's colour is put back afterwards.
void DrawTriggerMark(TCanvas& canvas, std::int32_t level, std::uint32_t gainDivisor, float scale,
                     std::uint32_t color);
