// The spectrum phase's transform: the low quarter of the bins of a block
// padded with three times its length in zeros, bit for bit as FFT gives them,
// in about a third of FFT's time. TrimmedStages.h says why the bits agree.
#pragma once

#include <cstdint>
#include <span>

#include "analysis/fft/Complex.h"

// The widest block it takes; its twiddle table covers 4 times as many points.
inline constexpr std::int32_t TrimmedFFTMaxWidth = 256;

// samples: W values, W a power of two from 1 to TrimmedFFTMaxWidth.
// Leaves in array[k + 1], for k = 0 ... W - 1, the very bits that FFT(array,
// 4W) leaves there when array[1 ... 4W] holds the samples, each as (x, 0),
// followed by 3W zeros. array[W + 1] ... array[4W] are scratch; array[0] is
// neither read nor written.
// Allocates nothing; its table of twiddles is made once, on the first call.
void TrimmedFFT(std::span<const std::int16_t> samples, Complex* array);
