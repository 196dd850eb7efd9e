/*
 * Keeps a running maximum per column: clearing to the lowest int16 lets the next held value win,
 * whatever it is.
 */
#include "analysis/PeakHold.h"

#include <algorithm>
#include <cassert>

void ClearPeaks(std::span<std::int16_t> peaks) { std::fill(peaks.begin(), peaks.end(), kNoPeak); }

void HoldPeaks(std::span<std::int16_t> peaks, std::span<const std::int16_t> values) {
  assert(peaks.size() == values.size());
  for (std::size_t k = 0; k < peaks.size(); ++k) {
    peaks[k] = std::max(peaks[k], values[k]);
  }
}
