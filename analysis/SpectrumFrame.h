// The spectrum phase of the block handler: turns one captured block into a
// frame of spectrum values, written back over the samples, for the trace
// renderer to draw as it would draw samples.
#pragma once

#include <cstdint>
#include <span>

#include "analysis/fft/Complex.h"

// block: the W captured samples, W a power of two (the screen width). They
// are all read first, then block[k] is overwritten with v_k, the magnitude of
// bin k of the zero-padded 4W-point transform divided by W and truncated
// toward zero, for k = 0 ... W - 1 (bin k is k * sampleRate / 4W hertz).
// A block of equal samples c gives v_0 = |c|; a whole-cycle sinusoid of
// amplitude A gives about A / 2 at its bin.
// The one value that does not fit, v_0 = 32768 for a block of all -32768, is
// stored as 32767 so that the largest magnitude is drawn at the top rather
// than read back as -32768 at the bottom.
//
// work: 4W + 1 elements, addressed from 1 like FFT's array; element 0 is
// never touched and nothing in the rest carries over from a previous call.
//
// Pure: allocates nothing, runs on the caller's thread.
void SpectrumPhase(std::span<std::int16_t> block, std::span<Complex> work);

// The transform of SpectrumPhase on its own: work[k + 1] <- bin k of the
// zero-padded 4W-point transform of the W samples of block, for k = 0 ...
// W - 1, the very bits FFT gives. work is as SpectrumPhase takes it.
void PaddedLowBins(std::span<const std::int16_t> block, std::span<Complex> work);

// The last step of SpectrumPhase on its own: values[k] <- v_k of bins[k], for
// the values.size() = W bins of a 4W-point transform.
void SpectrumValues(const Complex* bins, std::span<std::int16_t> values);
