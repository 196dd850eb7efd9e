/*
 * Pairs new[] with delete[] for the work array, behind a hook that can force null.
 */
#include "capture/SpectrumWorkMemory.h"

#include <new>

namespace {
std::function<bool()>& FailureHook() {
  static std::function<bool()> hook;
  return hook;
}
}  // namespace

Complex* AllocateSpectrumWork(std::size_t count) {
  // Calling an empty std::function would throw, so it is tested first.
  if (FailureHook() && FailureHook()()) return nullptr;
  return new (std::nothrow) Complex[count];
}

void ReleaseSpectrumWork(Complex* work) { delete[] work; }

void SetSpectrumWorkFailureHook(std::function<bool()> shouldFail) {
  FailureHook() = std::move(shouldFail);
}
