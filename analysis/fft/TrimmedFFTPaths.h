// The two ways TrimmedFFT can run, which give the same bits: TrimmedFFT takes
// the wide one where the processor has it. Declared apart for the tests and
// benchmarks, which run both.
#pragma once

#include <cstdint>
#include <span>

#include "analysis/fft/Complex.h"

// One butterfly at a time, in 128-bit SSE: any x86-64 processor.
void TrimmedFFTNarrow(std::span<const std::int16_t> samples, Complex* array);

// Two butterflies at a time, in 256-bit AVX: only where TrimmedFFTHasWide().
void TrimmedFFTWide(std::span<const std::int16_t> samples, Complex* array);
bool TrimmedFFTHasWide();
