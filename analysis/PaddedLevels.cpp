#include "analysis/PaddedLevels.h"

#include <algorithm>
#include <limits>

#include "analysis/BinLevels.h"

void PaddedLevels(std::span<const std::int16_t> block, LongTransform& transform,
                  std::span<double> levels) {
  // No samples have no window to scale by: no signal on any bin.
  if (block.empty()) {
    std::fill(levels.begin(), levels.end(), -std::numeric_limits<double>::infinity());
    return;
  }
  const std::span<double> input = transform.Input();
  const auto tail = std::copy(block.begin(), block.end(), input.begin());
  std::fill(tail, input.end(), 0.0);
  BinLevels(transform.Run(), static_cast<double>(block.size()), levels);
}
