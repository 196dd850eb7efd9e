// The spectrum of a block before its values are truncated to integers, for
// the decibel scale, where levels far below one spectrum unit still show.
#pragma once

#include <cstdint>
#include <span>

#include "analysis/fft/Complex.h"

// magnitudes[k] becomes |X_k| / W for k = 0 ... W - 1, X being the 4W-point
// zero-padded transform of the W samples of block: the arithmetic of
// SpectrumPhase up to, not including, its truncation, so truncating
// magnitudes[k] toward zero gives the spectrum value of column k.
// work: 4W + 1 elements, addressed from 1 like FFT's array; nothing in it
// carries over between calls. W must be a power of two. Pure: allocates
// nothing, leaves block alone.
void SpectrumMagnitudes(std::span<const std::int16_t> block, std::span<Complex> work,
                        std::span<long double> magnitudes);

// The last step of SpectrumMagnitudes on its own: magnitudes[k] <- |X_k| / W
// of bins[k], for the magnitudes.size() = W bins of a 4W-point transform.
void MagnitudesOfBins(const Complex* bins, std::span<long double> magnitudes);
