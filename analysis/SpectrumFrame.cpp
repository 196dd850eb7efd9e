// Zero-padded transform of one block and the scaled magnitudes of its first
// W bins.
#include "analysis/SpectrumFrame.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "analysis/fft/ExtendedTruncate.h"
#include "analysis/fft/FFT.h"
#include "analysis/fft/TrimmedFFT.h"
#include "analysis/fft/ZeroPad.h"

void SpectrumValues(const Complex* bins, std::span<std::int16_t> values) {
  const auto width = static_cast<std::int32_t>(values.size());
  constexpr std::int32_t largest = std::numeric_limits<std::int16_t>::max();
  // W is a power of two, so multiplying by its exact reciprocal is the
  // division, at a fraction of an extended-precision division's cost.
  const long double perWidth = 1.0L / width;
  for (std::int32_t i = 0; i < width; ++i) {
    const long double re = bins[i].Re, im = bins[i].Im;
    // The power is rounded to double; its root and the division by W stay in
    // extended precision, so the truncation sees the unrounded quotient.
    const auto power = static_cast<double>(re * re + im * im);
    const long double magnitude = std::sqrt(static_cast<long double>(power));
    const long double scaled = magnitude * perWidth;
    const std::int32_t value = TruncateExtended(scaled);
    values[i] = static_cast<std::int16_t>(value < largest ? value : largest);
  }
}

void PaddedLowBins(std::span<const std::int16_t> block, std::span<Complex> work) {
  const auto width = static_cast<std::int32_t>(block.size());
  const std::int32_t points = 4 * width;
  assert(work.size() == static_cast<std::size_t>(points) + 1);

  // Four-fold zero padding interpolates the spectrum between the block's own
  // bins, so a tone shows as a lobe of seven values rather than one. Both
  // transforms give the same bits; a block wider than the screen's lies
  // beyond the trimmed one's table.
  if (width <= TrimmedFFTMaxWidth) {
    TrimmedFFT(block, work.data());
  } else {
    ZeroPad(block, work);
    FFT(work.data(), points);
  }
}

void SpectrumPhase(std::span<std::int16_t> block, std::span<Complex> work) {
  PaddedLowBins(block, work);
  SpectrumValues(work.data() + 1, block);
}
