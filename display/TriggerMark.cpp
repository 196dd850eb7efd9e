#include "display/TriggerMark.h"

#include <algorithm>
#include <array>
#include <limits>

#include "display/Row.h"

std::int32_t TriggerMarkRow(std::int32_t level, std::uint32_t gainDivisor, float scale) {
  const auto held = static_cast<std::int16_t>(std::clamp<std::int32_t>(
      level, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
  return RowOf(held, gainDivisor, scale);
}

void DrawTriggerMark(TCanvas& canvas, std::int32_t level, std::uint32_t gainDivisor, float scale,
                     std::uint32_t color) {
  const std::int32_t row = TriggerMarkRow(level, gainDivisor, scale);
  const std::array<std::int32_t, 3> tops = {row - 2, row - 1, row};
  const std::array<std::int32_t, 3> bottoms = {row + 2, row + 1, row};
  const std::uint32_t penColor = canvas.Pen.Color;
  canvas.Pen.Color = color;
  canvas.ColumnStrokes(0, tops, bottoms);
  canvas.Pen.Color = penColor;
}
