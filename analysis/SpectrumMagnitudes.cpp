#include "analysis/SpectrumMagnitudes.h"

#include <cassert>
#include <cmath>

#include "analysis/FFT.h"
#include "analysis/ZeroPad.h"

void SpectrumMagnitudes(std::span<const std::int16_t> block, std::span<Complex> work,
                        std::span<long double> magnitudes) {
  const auto width = static_cast<std::int32_t>(block.size());
  const std::int32_t points = 4 * width;
  assert(work.size() == static_cast<std::size_t>(points) + 1);
  assert(magnitudes.size() == block.size());

  ZeroPad(block, work);
  FFT(work.data(), points);

  for (std::int32_t i = 0; i < width; ++i) {
    const Complex bin = work[i + 1];
    const long double re = bin.Re, im = bin.Im;
    // Rounded as the spectrum values are: the power to double, its root and
    // the division in extended precision.
    const auto power = static_cast<double>(re * re + im * im);
    magnitudes[i] = std::sqrt(static_cast<long double>(power)) / width;
  }
}
