#include "capture/UnseenParts.h"

#include <algorithm>

#include "platform/wavein/SampleHistory.h"

bool UnseenParts::ForEachPart(const SampleHistory& history, std::uint64_t start, std::uint64_t end,
                              std::size_t width,
                              const std::function<void(std::span<std::int16_t>)>& take) {
  const std::uint64_t oldest = history.Total() - history.Size();
  if (width == 0 || start > end || end > history.Total() || start < oldest || end - start < width) {
    seenTo_.reset();
    return false;
  }
  // A history that restarted since holds none of what was read.
  std::uint64_t from = start;
  if (seenTo_ && *seenTo_ <= start) from = std::max(*seenTo_, oldest);
  seenTo_ = end;

  const std::uint64_t shown = end - width;
  // from <= shown, as the block holds a screen.
  const std::uint64_t parts =
      std::min<std::uint64_t>((shown - from + width - 1) / width, kMostParts);
  part_.resize(width);
  for (std::uint64_t k = parts; k >= 1; --k) {
    // Never before the oldest held: the first part may overlap the second.
    const std::uint64_t first = std::max(shown - std::min(shown, k * width), oldest);
    if (history.CopyFrom(first, part_) != width) continue;
    take(part_);
  }
  return true;
}
