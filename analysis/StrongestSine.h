// The sinusoid (with an offset) that fits one block best in the least-squares
// sense: the block's strongest component. A block can hold less than one
// cycle of a low tone at a high rate (0.58 cycle of 100 Hz at 44100/s), so
// neither crossings nor a spectral peak alone can read its frequency; a fit
// of all four parameters can.
#pragma once

#include <cstdint>
#include <span>

#include "analysis/HarmonicFit.h"
#include "analysis/fft/Complex.h"

// block: an even number of samples, at least 16, a power of two.
// work: 4 * block.size() + 1 elements, addressed from 1 like FFT's array;
// nothing in it carries over between calls.
// The search starts at the frequency whose fit holds the most of the block
// on the four-fold zero-padded grid of the transform (a quarter of the
// block's own bin spacing) and refines it with FitHarmonics. Frequencies
// below a quarter cycle per block are not searched. The result describes
// one harmonic, the sinusoid itself. Pure: allocates nothing.
WaveFit FitStrongestSine(std::span<const std::int16_t> block, std::span<Complex> work);

// The grid search alone, of any real values: the sinusoid with an offset
// that holds the most of them on the same grid, and how much it holds.
struct GridSine {
  double cyclesPerSample = 0.0;
  // The sum of squares about the values' mean that it holds: about
  // n * amplitude^2 / 2 for a sinusoid of that peak amplitude.
  double sumOfSquares = 0.0;
};
// n: as block.size() above. The values are the real parts of work[1] ...
// work[n]; work is as above, and the rest of it is overwritten.
GridSine StrongestOnGrid(std::size_t n, std::span<Complex> work);
