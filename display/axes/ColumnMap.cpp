#include "display/axes/ColumnMap.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace {

// The first bin whose centre is at or above the frequency at `position`
// bins. A position off the axis (a log axis at a rate of 40/s or less has
// none) gives bin 0 rather than an undefined conversion.
std::uint32_t FirstBinAtOrAbove(double position) {
  constexpr double kLast = std::numeric_limits<std::uint32_t>::max();
  if (!(position > 0.0)) return 0;
  return static_cast<std::uint32_t>(std::min(std::ceil(position), kLast));
}

// Where column `column` begins, in bins of a `points`-point transform.
double StartInBins(SpectrumAxis axis, int column, std::uint32_t rateHz, std::size_t points,
                   int columns) {
  if (axis != SpectrumAxis::Log) {
    // c * F / (k W) Hz is c * points / (k W) bins: found in integers, so
    // an edge that falls on a bin's centre is exact, and column c of the
    // quarter axis at 1024 points is bin c.
    const std::uint64_t perColumn =
        (axis == SpectrumAxis::Quarter ? 4u : 2u) * static_cast<std::uint64_t>(columns);
    const std::uint64_t scaled = static_cast<std::uint64_t>(column) * points;
    return static_cast<double>(scaled / perColumn) +
           static_cast<double>(scaled % perColumn) / static_cast<double>(perColumn);
  }
  return ColumnStartHz(axis, column, rateHz, columns) * static_cast<double>(points) / rateHz;
}

}  // namespace

ColumnMap::ColumnMap(SpectrumAxis axis, std::uint32_t rateHz, std::size_t points, int columns)
    : bins_(points / 2 + 1), columns_(static_cast<std::size_t>(std::max(columns, 0))) {
  assert(points >= 2 && points % 2 == 0);
  const auto lastBin = static_cast<std::uint32_t>(points / 2);
  // Each column ends where the next begins, so every bin below the axis's
  // end lies in exactly one column, whatever the rounding of the edges.
  std::uint32_t first = FirstBinAtOrAbove(StartInBins(axis, 0, rateHz, points, columns));
  for (int c = 0; c < columns; ++c) {
    const std::uint32_t end =
        std::min(lastBin + 1, FirstBinAtOrAbove(StartInBins(axis, c + 1, rateHz, points, columns)));
    Column& column = columns_[static_cast<std::size_t>(c)];
    column.firstBin = std::min(first, end);
    column.endBin = end;
    const double centre =
        ColumnCentreHz(axis, c, rateHz, columns) * static_cast<double>(points) / rateHz;
    const double lower = std::floor(centre);
    if (!(lower >= 0.0)) {
      column.lowerBin = 0;
      column.fraction = 0.0;
    } else if (lower + 1 > lastBin) {
      column.lowerBin = lastBin - 1;
      column.fraction = 1.0;
    } else {
      column.lowerBin = static_cast<std::uint32_t>(lower);
      column.fraction = centre - lower;
    }
    first = end;
  }
}

void ColumnMap::Map(std::span<const double> levels, std::span<double> columnLevels) const {
  if (levels.size() != bins_ || columnLevels.size() != columns_.size()) {
    std::fill(columnLevels.begin(), columnLevels.end(), -std::numeric_limits<double>::infinity());
    return;
  }
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const Column& column = columns_[c];
    if (column.firstBin == column.endBin) {
      columnLevels[c] =
          InterpolateLevel(levels[column.lowerBin], levels[column.lowerBin + 1], column.fraction);
      continue;
    }
    double highest = levels[column.firstBin];
    for (std::uint32_t k = column.firstBin + 1; k < column.endBin; ++k) {
      highest = levels[k] > highest ? levels[k] : highest;
    }
    columnLevels[c] = highest;
  }
}

double InterpolateLevel(double a, double b, double fraction) {
  if (fraction == 0.0) return a;
  constexpr double kSilence = -std::numeric_limits<double>::infinity();
  if (a == kSilence || b == kSilence) return kSilence;
  return a + fraction * (b - a);
}
