// The sinusoid (with an offset) that fits one block best in the least-squares
// sense. A block can hold less than one cycle of a low tone at a high rate
// (0.58 cycle of 100 Hz at 44100/s), so neither crossings nor a spectral peak
// alone can read its frequency; a fit of all four parameters can.
#pragma once

#include <cstdint>
#include <span>

#include "analysis/Complex.h"

struct SineFit {
  bool found = false;            // false: silence, DC, or the fit did not converge
  double cyclesPerSample = 0.0;  // frequency / sample rate, in (0, 0.5)
  double amplitude = 0.0;        // peak of the sinusoid, sample units
  double offset = 0.0;           // the fitted constant, sample units
  // Share of the block's power about its mean that the sinusoid holds, 0 to 1:
  // near 1 for a sine, 0.81 for a square wave, a few hundredths for noise.
  double share = 0.0;
  // Mean over the block of the fitted wave squared (offset included): what the
  // block holds of the fit, which differs from offset^2 + amplitude^2 / 2 by
  // the phase-dependent part of a block that is not whole cycles.
  double blockMeanSquare = 0.0;
};

// block: the samples, at least 16 and at most (work.size() - 1) / 4.
// work: 4 * block.size() + 1 elements, addressed from 1 like FFT's array;
// nothing in it carries over between calls.
// The search starts at the peak of the projection energy over a four-fold
// zero-padded grid of frequencies and refines all four parameters by
// Gauss-Newton steps. Frequencies below a quarter cycle per block are not
// searched. Pure: allocates nothing.
SineFit FitSine(std::span<const std::int16_t> block, std::span<Complex> work);
