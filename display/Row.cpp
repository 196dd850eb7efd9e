// Rows are evaluated in x87 extended precision with no intermediate rounding
// to double or float: that decides rows near a boundary, e.g. a third of the
// gain at scale 88.5 lands just below 59 and so in row 58.
#include "display/Row.h"

#include <cmath>

namespace {

// Truncation of an x87 value reloads the FPU control word twice, which costs
// more than the rest of a block's drawing. Truncating the nearest double
// instead is at most one too far from zero, next to an integer, and one exact
// comparison in extended precision puts that right. Branch-free, since the
// sign of noise is a coin toss. |p| < 2^31.
std::int32_t TruncateTowardZero(long double p) {
  const long double magnitude = std::fabs(p);
  std::int32_t t = static_cast<std::int32_t>(static_cast<double>(magnitude));
  t -= static_cast<long double>(t) > magnitude ? 1 : 0;
  return p < 0 ? -t : t;
}

}  // namespace

std::int32_t RowOf(std::int16_t value, std::uint32_t gainDivisor, float scale) {
  const long double q = static_cast<long double>(value) / static_cast<long double>(gainDivisor);
  const long double r = 1.0L - q;
  const long double p = r * static_cast<long double>(scale);
  return TruncateTowardZero(p);
}

float OscilloscopeScale(std::int16_t screenHeight) {
  constexpr float kHalf = 0.5f;
  return static_cast<float>(static_cast<long double>(screenHeight) * kHalf);
}

float SpectrumScale(std::int16_t screenHeight) {
  constexpr float kBottomMargin = 10.0f;
  return static_cast<float>(static_cast<long double>(screenHeight) - kBottomMargin);
}
