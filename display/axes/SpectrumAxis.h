// The spectrum's three frequency axes: which frequencies each of the
// screen's columns shows. The column mapping, the ruler and the tooltip all
// read a column's frequencies from here, so they never disagree.
#pragma once

#include <cstdint>

enum class SpectrumAxis : std::uint8_t {
  Quarter,  // 0 ... F/4, linear: the design's span
  Half,     // 0 ... F/2, linear
  Log,      // 20 Hz ... F/2, logarithmic
};

// The lowest frequency of the axis's lowest column, in Hz.
constexpr double kLogAxisFloorHz = 20.0;

// Where column `column` begins, in Hz, F being rateHz and W `columns`:
//   Quarter  column * F / (4 W)
//   Half     column * F / (2 W)
//   Log      20 * r^column, with r = (F / 40)^(1 / W)
// Column c shows [start(c), start(c + 1)); start(W) is the axis's end (F/4,
// F/2, F/2 exactly). The log axis needs F > 40. Pure.
double ColumnStartHz(SpectrumAxis axis, int column, std::uint32_t rateHz, int columns);

// The frequency a column stands for when it holds no bin: the middle of its
// span, arithmetic on the linear axes, geometric on the log axis
// (20 * r^(column + 1/2)), which is where the column's middle pixel would
// sit on log paper.
double ColumnCentreHz(SpectrumAxis axis, int column, std::uint32_t rateHz, int columns);

// The column whose span holds `hz`: start(c) <= hz < start(c + 1), by the
// same starts as ColumnStartHz. -1 below the axis, W at or above its end.
int ColumnOfHz(SpectrumAxis axis, double hz, std::uint32_t rateHz, int columns);
