/*
 * Holds per-column peaks, which Keep must size before Hold merges values in.
 */
#include "capture/HeldPeaks.h"

#include "analysis/PeakHold.h"

void HeldPeaks::Keep(const PeakHoldBasis& basis, std::size_t columns) {
  if (peaks_.size() == columns && basis == basis_) return;
  peaks_.resize(columns);
  // Resizing alone would leave old peaks standing.
  ClearPeaks(peaks_);
  basis_ = basis;
}

void HeldPeaks::Hold(std::span<const std::int16_t> values) { HoldPeaks(peaks_, values); }
