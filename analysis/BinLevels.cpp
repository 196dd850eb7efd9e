/*
 * Turns each bin into a sine's peak amplitude, doubled because a real sine splits between mirrored
 * bins, before taking decibels.
 */
#include "analysis/BinLevels.h"

#include <algorithm>
#include <cmath>

#include "analysis/Dbfs.h"

void BinLevels(std::span<const std::complex<double>> bins, double windowSum,
               std::span<double> levels) {
  const std::size_t count = std::min(bins.size(), levels.size());
  for (std::size_t k = 0; k < count; ++k) {
    levels[k] = DbfsOfPeak(2.0 * std::abs(bins[k]) / windowSum);
  }
}
