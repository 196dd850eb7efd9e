// The in-place radix-2 transform that turns a block into its spectrum.
#pragma once

#include <cstdint>

#include "analysis/fft/Complex.h"

// Forward discrete Fourier transform, unscaled, negative exponent, of
// array[1] ... array[n], in place and in natural order of the bins:
// array[k + 1] becomes the sum over t of x_t * e^(-2 pi i k t / n).
// Addressed from 1: array[0] is never read or written, so the caller supplies
// n + 1 elements. n must be a power of two (n >= 1); it is not checked.
// Allocates nothing and uses no tables: one sine and one cosine per stage.
void FFT(Complex* array, std::int32_t n);

// The first step of FFT on its own: exchanges array[t + 1] with
// array[r(t) + 1], r(t) being t with its log2(n) bits reversed. Same
// addressing and preconditions as FFT.
void BitReversalPermutation(Complex* array, std::int32_t n);
