// The periodic wave (an offset, a fundamental and its first harmonics) that
// fits one block best in the least-squares sense, refined from a first
// guess of the fundamental. A block may hold less than one cycle of a low
// tone, and the harmonics of a wave that is not a sine pull a fit of the
// fundamental alone off its frequency, by 20 % for a square wave of one and a
// half cycles; fitting them with it takes that away.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/fft/Complex.h"

// At most this many harmonics, the fundamental included: what a square wave
// holds beyond the 16th carries 2.5 % of its power; what a block holds of
// them moves its fundamental by a few tenths of a percent at a cycle and a
// half per block, and the median over the blocks by far less.
constexpr std::int32_t kMaxHarmonics = 16;

struct WaveFit {
  bool found = false;            // false: silence, DC, or the fit did not converge
  double cyclesPerSample = 0.0;  // the fundamental's frequency / sample rate
  double offset = 0.0;           // the fitted constant, sample units
  double fundamental = 0.0;      // peak amplitude of the fundamental, sample units
  // Mean square of the fitted wave over whole cycles: offset^2 plus half the
  // square of each harmonic's amplitude.
  double longRunMeanSquare = 0.0;
  // Mean square of the fitted wave over the block itself, which a block
  // holding part of a cycle makes more or less than the long-run value
  // depending on the phase.
  double blockMeanSquare = 0.0;
  // Mean square of what the wave leaves of the block: noise, and what its
  // harmonics do not hold.
  double residualMeanSquare = 0.0;
  // Share of the block's power about its mean that the wave's harmonics hold,
  // 0 to 1: 1 for a clean periodic wave, a few hundredths for noise.
  double share = 0.0;
  // The wave itself, its time t counted in samples from the block's middle:
  // offset + the sum over h = 1 ... harmonics of cosines[h - 1] cos(h w t) +
  // sines[h - 1] sin(h w t), w = 2 pi cyclesPerSample.
  std::int32_t harmonics = 0;
  std::array<double, kMaxHarmonics> cosines{};
  std::array<double, kMaxHarmonics> sines{};
};

// The largest number of harmonics, up to kMaxHarmonics, that all lie below
// 95 % of the Nyquist frequency for this fundamental (at least 1).
std::int32_t HarmonicsBelowNyquist(double cyclesPerSample);

// Refines the fundamental from `cyclesPerSample` by Gauss-Newton steps on the
// frequency, with offset and harmonic terms solved exactly at every trial
// frequency (variable projection: the fit is linear in all but the
// frequency). harmonics: 1 ... kMaxHarmonics, all below the Nyquist
// frequency. The first guess must lie within the fit's basin: for one
// harmonic within about half a cycle per block. block: an even number of
// samples, at least 16. Pure: allocates nothing.
WaveFit FitHarmonics(std::span<const std::int16_t> block, double cyclesPerSample,
                     std::int32_t harmonics);

// Real values taken for a block's samples: the real parts of work[1] ...
// work[count], addressed from 1 as FFT's array.
struct RealParts {
  std::span<const Complex> work;
  std::size_t count = 0;
  std::size_t size() const { return count; }
  double operator[](std::size_t i) const { return work[i + 1].Re; }
};
// The same fit of such values, as of a wave that WriteWave wrote.
WaveFit FitHarmonics(RealParts values, double cyclesPerSample, std::int32_t harmonics);

// The fitted wave at each of the n samples of its block, into the real parts
// of out[1] ... out[n] (addressed from 1, as FFT takes them), the imaginary
// parts zero. out: at least n + 1 elements.
void WriteWave(const WaveFit& fit, std::size_t n, std::span<Complex> out);
