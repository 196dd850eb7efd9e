// Zero-padded transform of one block and the scaled magnitudes of its first
// W bins.
#include "analysis/SpectrumFrame.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "analysis/ExtendedTruncate.h"
#include "analysis/FFT.h"

void SpectrumPhase(std::span<std::int16_t> block, std::span<Complex> work) {
  const auto width = static_cast<std::int32_t>(block.size());
  const std::int32_t points = 4 * width;
  assert(work.size() == static_cast<std::size_t>(points) + 1);

  for (std::int32_t i = 0; i < width; ++i) {
    work[i + 1] = Complex{static_cast<double>(block[i]), 0.0};
  }
  // Four-fold zero padding interpolates the spectrum between the block's own
  // bins, so a tone shows as a lobe of seven values rather than one.
  for (std::int32_t i = width; i < points; ++i) {
    work[i + 1] = Complex{0.0, 0.0};
  }
  FFT(work.data(), points);

  constexpr std::int32_t largest = std::numeric_limits<std::int16_t>::max();
  for (std::int32_t i = 0; i < width; ++i) {
    const Complex bin = work[i + 1];
    const long double re = bin.Re, im = bin.Im;
    // The power is rounded to double; its root and the division by W stay in
    // extended precision, so the truncation sees the unrounded quotient.
    const auto power = static_cast<double>(re * re + im * im);
    const long double magnitude = std::sqrt(static_cast<long double>(power));
    const long double scaled = magnitude / width;
    const std::int32_t value = TruncateExtended(scaled);
    block[i] = static_cast<std::int16_t>(value < largest ? value : largest);
  }
}
