// Rows are evaluated in x87 extended precision with no intermediate rounding
// to double or float: that decides rows near a boundary, e.g. a third of the
// gain at scale 88.5 lands just below 59 and so in row 58.
#include "display/Row.h"

#include "analysis/fft/ExtendedTruncate.h"

std::int32_t RowOf(std::int16_t value, std::uint32_t gainDivisor, float scale) {
  const long double q = static_cast<long double>(value) / static_cast<long double>(gainDivisor);
  const long double r = 1.0L - q;
  const long double p = r * static_cast<long double>(scale);
  return TruncateExtended(p);
}

float OscilloscopeScale(std::int16_t screenHeight) {
  constexpr float kHalf = 0.5f;
  return static_cast<float>(static_cast<long double>(screenHeight) * kHalf);
}

float SpectrumScale(std::int16_t screenHeight) {
  constexpr float kBottomMargin = 10.0f;
  return static_cast<float>(static_cast<long double>(screenHeight) - kBottomMargin);
}
