// Truncation of an extended-precision value toward zero, without touching
// the x87 rounding mode. Shared by the spectrum values and the row formula.
#pragma once

#include <cmath>
#include <cstdint>

// |value| must be below 2^31. Converting a long double to an integer
// directly reloads the x87 control word twice for every value, which costs
// more than the rest of a block's drawing and more than the spectrum phase
// can afford 256 times a block. Truncating the nearest double instead is at
// most one too far from zero, next to an integer, and one exact comparison in
// extended precision takes that back. Branch-free, since the sign of noise is
// a coin toss.
inline std::int32_t TruncateExtended(long double value) {
  const long double magnitude = std::fabs(value);
  std::int32_t t = static_cast<std::int32_t>(static_cast<double>(magnitude));
  t -= static_cast<long double>(t) > magnitude ? 1 : 0;
  return value < 0 ? -t : t;
}
