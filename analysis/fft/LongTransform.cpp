#include "analysis/fft/LongTransform.h"

#include <fftw3.h>

#include <algorithm>
#include <cassert>
#include <new>

void LongTransform::Free::operator()(void* memory) const { fftw_free(memory); }

void LongTransform::Destroy::operator()(void* plan) const {
  fftw_destroy_plan(static_cast<fftw_plan>(plan));
}

LongTransform::LongTransform(std::size_t length)
    : length_(length),
      input_(fftw_alloc_real(length)),
      output_(reinterpret_cast<std::complex<double>*>(fftw_alloc_complex(length / 2 + 1))) {
  assert(length >= 2 && length % 2 == 0);
  if (!input_ || !output_) throw std::bad_alloc();
  // FFTW_ESTIMATE: the plan does not depend on timings taken at run time,
  // so the same samples give the same bits in every run. The input is left
  // alone, since the caller may keep it.
  plan_.reset(fftw_plan_dft_r2c_1d(static_cast<int>(length), input_.get(),
                                   reinterpret_cast<fftw_complex*>(output_.get()),
                                   FFTW_ESTIMATE | FFTW_PRESERVE_INPUT));
  if (!plan_) throw std::bad_alloc();
  std::fill_n(input_.get(), length_, 0.0);
}

std::span<const std::complex<double>> LongTransform::Run() {
  fftw_execute(static_cast<fftw_plan>(plan_.get()));
  return {output_.get(), length_ / 2 + 1};
}
