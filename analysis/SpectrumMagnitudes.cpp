#include "analysis/SpectrumMagnitudes.h"

#include <cassert>
#include <cmath>

#include "analysis/SpectrumFrame.h"

void SpectrumMagnitudes(std::span<const std::int16_t> block, std::span<Complex> work,
                        std::span<long double> magnitudes) {
  assert(magnitudes.size() == block.size());
  PaddedLowBins(block, work);
  MagnitudesOfBins(work.data() + 1, magnitudes);
}

void MagnitudesOfBins(const Complex* bins, std::span<long double> magnitudes) {
  const auto width = static_cast<std::int32_t>(magnitudes.size());
  for (std::int32_t i = 0; i < width; ++i) {
    const long double re = bins[i].Re, im = bins[i].Im;
    // Rounded as the spectrum values are: the power to double, its root and
    // the division in extended precision.
    const auto power = static_cast<double>(re * re + im * im);
    magnitudes[i] = std::sqrt(static_cast<long double>(power)) / width;
  }
}
