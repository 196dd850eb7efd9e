// The real transform of a long stretch of samples, on FFTW. It owns its plan
// and its aligned memory, made once for a length, so a transform per update
// allocates nothing. Not for the design's 1024-point spectrum, whose values
// are pinned to the last bit by its own transform.
#pragma once

#include <complex>
#include <cstddef>
#include <memory>
#include <span>

class LongTransform {
 public:
  // length: any even number of points, at least 2.
  explicit LongTransform(std::size_t length);
  LongTransform(const LongTransform&) = delete;
  LongTransform& operator=(const LongTransform&) = delete;

  std::size_t Length() const { return length_; }
  // The N points to transform; Run leaves them alone.
  std::span<double> Input() { return {input_.get(), length_}; }
  // X_k = sum_n x_n exp(-2 pi i k n / N) for k = 0 ... N/2 (unscaled).
  std::span<const std::complex<double>> Run();

 private:
  struct Free {
    void operator()(void* memory) const;
  };
  struct Destroy {
    void operator()(void* plan) const;
  };
  std::size_t length_;
  std::unique_ptr<double, Free> input_;
  std::unique_ptr<std::complex<double>, Free> output_;
  std::unique_ptr<void, Destroy> plan_;
};
