/*
 * Powers and their decibels are computed in separate passes, so averaging can happen between them.
 */
#include "analysis/BinPowers.h"

#include <algorithm>
#include <cmath>

#include "analysis/Dbfs.h"

void BinPowers(std::span<const std::complex<double>> bins, double windowSum,
               std::span<double> power) {
  const double amplitude = 2.0 / windowSum / kFullScalePeak;
  // std::norm returns |X_k| squared, so the factor is squared too: |X_k| = 16384 windowSum gives
  // power 1.
  const double scale = amplitude * amplitude;
  const std::size_t count = std::min(bins.size(), power.size());
  for (std::size_t k = 0; k < count; ++k) power[k] = std::norm(bins[k]) * scale;
}

void PowerLevels(std::span<const double> power, std::span<double> levels) {
  const std::size_t count = std::min(power.size(), levels.size());
  for (std::size_t k = 0; k < count; ++k) levels[k] = 10.0 * std::log10(power[k]);
}
