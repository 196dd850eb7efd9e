// From the levels of a transform's bins to the levels of the screen's
// columns, on any of the spectrum's axes (SpectrumAxis.h). A column shows
// the highest level among the bins whose centre frequency lies in its span,
// so no tone vanishes between columns, however many bins a column holds. A
// column that holds no bin's centre (the low columns of the log axis, or a
// short transform on a wide axis) shows the level at its own centre
// frequency (ColumnCentreHz: the geometric centre on the log axis),
// interpolated linearly in dB between the two bins either side of it.
//
// Which bins go where depends only on the axis, the rate and the
// transform's length, so it is worked out once, when the map is made; a
// frame then costs a pass over the bins. Pure: no program-wide state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "display/axes/SpectrumAxis.h"

class ColumnMap {
 public:
  // What one column reads.
  struct Column {
    std::uint32_t firstBin = 0;  // the bins whose centres lie in the column:
    std::uint32_t endBin = 0;    // [firstBin, endBin); empty when they are equal
    // For an empty column, its centre lies at bin lowerBin + fraction,
    // 0 <= fraction < 1, lowerBin + 1 <= points / 2.
    std::uint32_t lowerBin = 0;
    double fraction = 0.0;
  };

  // points: the length of the transform whose bins are mapped, an even
  // number >= 2 (1024 for the block padded to 1024 points, N for N samples
  // unpadded); bin k's centre is k * rateHz / points. The log axis needs
  // rateHz > 40. Allocates its `columns` entries here, and nothing after.
  ColumnMap(SpectrumAxis axis, std::uint32_t rateHz, std::size_t points, int columns);

  // The number of levels Map expects: points / 2 + 1, bins 0 ... points / 2.
  std::size_t Bins() const { return bins_; }
  std::span<const Column> Columns() const { return columns_; }

  // columnLevels[c] for every column, from levels[k] in dBFS, each finite or
  // -infinity (a silent bin). The result is finite or -infinity, never NaN.
  // levels must hold Bins() values and columnLevels Columns().size(); if
  // either does not, every column reads -infinity.
  void Map(std::span<const double> levels, std::span<double> columnLevels) const;

 private:
  std::size_t bins_;
  std::vector<Column> columns_;
};

// The level a fraction of the way from level a to level b, linearly in dB.
// Silence at either end is silence in between: -infinity unless the
// fraction is 0 (a itself), never the NaN the plain formula would give.
double InterpolateLevel(double a, double b, double fraction);
