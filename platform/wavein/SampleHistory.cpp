// The ring of a device's recent samples.
#include "platform/wavein/SampleHistory.h"

#include <algorithm>
#include <cassert>

// Keeps sample i at ring_[i % capacity], so total_ alone tells where the next sample goes and
// which ones are still held; there is no separate head or tail. Append writes and then advances
// total_, and the copying methods read back through the same mapping. The capacity is the divisor
// in all of this, so it must be positive, and the ring keeps that size for good.
SampleHistory::SampleHistory(std::size_t capacity) : ring_(capacity) { assert(capacity > 0); }

// The ring keeps its old values; with total_ at 0, Size() is 0 and nothing can read them.
void SampleHistory::Restart() {
  total_ = 0;
  lost_ = 0;
}

std::size_t SampleHistory::Size() const {
  return static_cast<std::size_t>(std::min<std::uint64_t>(total_, ring_.size()));
}

void SampleHistory::Append(std::span<const std::int16_t> samples) {
  const std::size_t capacity = ring_.size();
  // What would be overwritten within this call is not copied at all.
  const std::size_t skipped = samples.size() > capacity ? samples.size() - capacity : 0;
  // Skipped samples still use up their indices. With capacity 4, total_ 3 and 6 samples, 2 are
  // skipped, writing starts at index 5, slots 1, 2, 3 and then 0 are filled, and total_ becomes 9.
  std::uint64_t index = total_ + skipped;
  for (std::span<const std::int16_t> rest = samples.subspan(skipped); !rest.empty();) {
    const std::size_t at = static_cast<std::size_t>(index % capacity);
    const std::size_t run = std::min(rest.size(), capacity - at);
    std::copy_n(rest.begin(), run, ring_.begin() + static_cast<std::ptrdiff_t>(at));
    rest = rest.subspan(run);
    index += run;
  }
  total_ += samples.size();
}

std::size_t SampleHistory::CopyFrom(std::uint64_t first, std::span<std::int16_t> out) const {
  // Size() never exceeds total_, so the subtraction cannot wrap.
  if (first < total_ - Size() || first >= total_) return 0;
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), total_ - first));
  const std::size_t capacity = ring_.size();
  std::size_t copied = 0;
  while (copied < count) {
    const std::size_t at = static_cast<std::size_t>((first + copied) % capacity);
    const std::size_t run = std::min(count - copied, capacity - at);
    std::copy_n(ring_.begin() + static_cast<std::ptrdiff_t>(at), run,
                out.begin() + static_cast<std::ptrdiff_t>(copied));
    copied += run;
  }
  return count;
}

std::size_t SampleHistory::CopyLatest(std::span<std::int16_t> out) const {
  const std::size_t held = std::min(out.size(), Size());
  const std::size_t missing = out.size() - held;
  std::fill_n(out.begin(), missing, std::int16_t{0});
  // With nothing held this asks for index total_, which CopyFrom answers with 0.
  CopyFrom(total_ - held, out.subspan(missing));
  return held;
}
