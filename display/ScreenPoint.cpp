/*
 * Maps rows back to values or decibels, and columns to time or frequency, for reading the screen
 * at a point.
 */
#include "display/ScreenPoint.h"

double ValueAtRow(std::int32_t row, std::uint32_t gainDivisor, float scale) {
  // Truncation toward zero puts (1 - v/g) * scale in (-1, 1) into row 0.
  const double middle = row == 0 ? 0.0 : static_cast<double>(row) + 0.5;
  // Divisor 32768, scale 167, row 83: the middle is 83.5, half the scale, so the value is 16384.
  return static_cast<double>(gainDivisor) * (1.0 - middle / static_cast<double>(scale));
}

double DecibelsAtRow(std::int32_t row, double depthDb, float scale) {
  const auto rows = static_cast<std::int32_t>(scale);
  // The zero row collects every deeper level, so it has no middle to give.
  if (row >= rows) return -depthDb;
  return -(static_cast<double>(row) + 0.5) * depthDb / rows;
}

double ColumnMilliseconds(int column, std::uint32_t sampleRateHz) {
  // 1000.0 makes the arithmetic floating point, keeping fractions of a millisecond.
  return column * 1000.0 / sampleRateHz;
}

double ColumnHertz(int column, std::uint32_t sampleRateHz, int screenWidth) {
  return ColumnHertz(SpectrumAxis::Quarter, column, sampleRateHz, screenWidth);
}

double ColumnHertz(SpectrumAxis axis, int column, std::uint32_t sampleRateHz, int screenWidth) {
  return ColumnStartHz(axis, column, sampleRateHz, screenWidth);
}
