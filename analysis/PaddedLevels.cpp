#include "analysis/PaddedLevels.h"

#include <algorithm>
#include <limits>

#include "analysis/BinLevels.h"
#include "analysis/fft/ZeroPad.h"

void PaddedLevels(std::span<const std::int16_t> block, LongTransform& transform,
                  std::span<double> levels) {
  // No samples have no window to scale by: no signal on any bin.
  if (block.empty()) {
    std::fill(levels.begin(), levels.end(), -std::numeric_limits<double>::infinity());
    return;
  }
  ZeroPad(block, transform.Input());
  BinLevels(transform.Run(), static_cast<double>(block.size()), levels);
}
