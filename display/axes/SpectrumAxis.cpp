#include "display/axes/SpectrumAxis.h"

#include <cmath>

namespace {

// The columns of the linear axes per rate: 4 W for the quarter, 2 W for the
// half.
double LinearDivisor(SpectrumAxis axis, int columns) {
  return (axis == SpectrumAxis::Quarter ? 4.0 : 2.0) * columns;
}

// log(r): the log axis's step from column to column.
double LogStep(std::uint32_t rateHz, int columns) {
  return std::log(rateHz / (2.0 * kLogAxisFloorHz)) / columns;
}

}  // namespace

double ColumnStartHz(SpectrumAxis axis, int column, std::uint32_t rateHz, int columns) {
  if (axis != SpectrumAxis::Log) {
    // The design's tooltip frequency, to the last bit, on the quarter axis.
    return static_cast<double>(column) * rateHz / LinearDivisor(axis, columns);
  }
  // The end is F/2 exactly, not as near as the exponential comes.
  if (column == columns) return rateHz / 2.0;
  return kLogAxisFloorHz * std::exp(column * LogStep(rateHz, columns));
}

double ColumnCentreHz(SpectrumAxis axis, int column, std::uint32_t rateHz, int columns) {
  if (axis != SpectrumAxis::Log) {
    return (column + 0.5) * rateHz / LinearDivisor(axis, columns);
  }
  return kLogAxisFloorHz * std::exp((column + 0.5) * LogStep(rateHz, columns));
}

int ColumnOfHz(SpectrumAxis axis, double hz, std::uint32_t rateHz, int columns) {
  if (!(hz >= ColumnStartHz(axis, 0, rateHz, columns))) return -1;
  if (hz >= ColumnStartHz(axis, columns, rateHz, columns)) return columns;
  const double place = axis == SpectrumAxis::Log
                           ? std::log(hz / kLogAxisFloorHz) / LogStep(rateHz, columns)
                           : hz * LinearDivisor(axis, columns) / rateHz;
  int column = static_cast<int>(place);
  // The estimate may round across a start; the starts themselves decide.
  while (column > 0 && hz < ColumnStartHz(axis, column, rateHz, columns)) --column;
  while (column + 1 < columns && hz >= ColumnStartHz(axis, column + 1, rateHz, columns)) ++column;
  return column;
}
