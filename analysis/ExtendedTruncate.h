// Truncation of a non-negative extended-precision value toward zero, without
// touching the x87 rounding mode.
#pragma once

#include <cstdint>

// value must lie in [0, 2^31). Converting a long double to an integer
// directly switches the x87 rounding mode and back for every value, which the
// spectrum phase cannot afford 256 times a block. Rounding to double first
// can only carry the value up to the next integer, which the comparison takes
// back.
inline std::int32_t TruncateExtended(long double value) {
  auto result = static_cast<std::int32_t>(static_cast<double>(value));
  if (result > value) {
    --result;
  }
  return result;
}
