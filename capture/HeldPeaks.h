// Peak hold's memory: per column of the screen, the highest spectrum value
// drawn since the hold began, and what the values were taken at. Peaks
// taken under other settings would not be comparable with the trace, so a
// change of any of them lets the held ones go. Plain C++; window thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/Gain.h"

// What held spectrum peaks were taken at.
struct PeakHoldBasis {
  std::int32_t spectrumMode = 0;
  std::uint32_t sampleRate = 0;
  Gain gain;
  std::int32_t decibelMode = 0;
  std::string source;
  bool operator==(const PeakHoldBasis&) const = default;
};

class HeldPeaks {
 public:
  // Starts afresh, nothing held over `columns` columns, unless the peaks
  // held are of as many columns and were taken at `basis`.
  void Keep(const PeakHoldBasis& basis, std::size_t columns);
  // Each column keeps the larger of its peak and `values`' (as many as the
  // columns kept).
  void Hold(std::span<const std::int16_t> values);
  // Nothing held: the next block starts afresh. The memory stays.
  void Clear() { peaks_.clear(); }
  // Per column; empty while nothing is held.
  const std::vector<std::int16_t>& Values() const { return peaks_; }

 private:
  std::vector<std::int16_t> peaks_;
  PeakHoldBasis basis_;
};
