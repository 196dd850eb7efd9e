/*
 * Holds a trigger level to the 16-bit range, turns it into a row with RowOf, and paints a small
 * arrow there with the canvas's own pen.
 */
#include "display/TriggerMark.h"

#include <algorithm>
#include <limits>

#include "display/Row.h"

std::int32_t TriggerMarkRow(std::int32_t level, std::uint32_t gainDivisor, float scale) {
  // Clamping comes before the narrowing: a level of 40000 becomes 32767, where a bare cast would
  // wrap it to -25536, on the other side of zero.
  const auto held = static_cast<std::int16_t>(std::clamp<std::int32_t>(
      level, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
  return RowOf(held, gainDivisor, scale);
}

void DrawTriggerMark(TCanvas& canvas, std::int32_t level, std::uint32_t gainDivisor, float scale,
                     std::uint32_t color) {
  const std::int32_t row = TriggerMarkRow(level, gainDivisor, scale);
  const std::uint32_t penColor = canvas.Pen.Color;
  canvas.Pen.Color = color;
  // An arrow head pointing into the screen: five rows, three, one.
  for (std::int32_t column = 0; column < 3; ++column) {
    const std::int32_t reach = 2 - column;
    canvas.MoveTo(column, row - reach);
    canvas.LineTo(column, row + reach + 1);
  }
  canvas.Pen.Color = penColor;
}
