/*
 * Converts a time per screen to a sample count and picks the newest stretch of history to fill it.
 */
#include "display/SpanPlacement.h"

#include <algorithm>

std::size_t SpanSamples(std::int32_t spanMs, std::uint32_t rateHz, std::size_t screenWidth) {
  if (spanMs <= 0) return screenWidth;
  // Exact in 64 bits: at most 2^31 ms times 2^32 samples per second.
  const std::uint64_t thousandths = static_cast<std::uint64_t>(spanMs) * rateHz;
  // Adding half the divisor rounds to nearest: 10 ms at 11025/s is 110250, giving 110.
  return static_cast<std::size_t>((thousandths + 500) / 1000);
}

bool SpanRolls(std::int32_t spanMs) {
  constexpr std::int32_t kRollFromMs = 500;
  return spanMs >= kRollFromMs;
}

HistoryStretch RollPlacement(std::uint64_t total, std::size_t held, std::size_t spanSamples) {
  // Taking total into the minimum keeps the subtraction below from wrapping.
  const std::uint64_t count = std::min<std::uint64_t>({spanSamples, held, total});
  return {total - count, static_cast<std::size_t>(count)};
}
