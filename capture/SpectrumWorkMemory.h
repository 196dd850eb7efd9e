// Allocation of the spectrum work array. Kept apart so tests can make it
// fail: a missing work array must never be used.
#pragma once

#include <cstddef>
#include <functional>

#include "analysis/fft/Complex.h"

// An array of `count` uninitialised elements, or null when memory is short.
Complex* AllocateSpectrumWork(std::size_t count);
void ReleaseSpectrumWork(Complex* work);

// Tests: decide whether the next allocations fail (null hook: never).
void SetSpectrumWorkFailureHook(std::function<bool()> shouldFail);
