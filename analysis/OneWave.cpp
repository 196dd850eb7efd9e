#include "analysis/OneWave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/StrongestSine.h"

namespace {

// A periodic wave's own strongest sinusoid lies where the block's does, to
// within what the rest of the block, taken for noise, moves a fitted
// sinusoid's frequency: this many standard deviations of it. Of squares and
// sawtooths all blocks lie within but a few whose fit with harmonics is off
// anyway; a tone near a harmonic, even 18 dB below the other tone, lies
// beyond 4.
constexpr double kSameSine = 3.0;
// The noise of rounding to 16 bits, in squared sample units: a wave that a
// fit takes exactly leaves no less.
constexpr double kRoundingNoise = 1.0 / 12.0;
// What the wave leaves is another tone, not noise, where one sinusoid holds
// this much of it: of white noise the strongest holds a few hundredths.
constexpr double kLeftIsATone = 0.25;
// Another tone within 20 dB of the wave's fundamental (in power) pulls a fit
// of one block off the wave's frequency by more than the readout's 0.2 %, at
// some phases; weaker ones move it less than noise does.
constexpr double kNearTone = 0.01;
// Folded harmonics are sought up to the 10th: of a square wave or a
// sawtooth (1/h) those are within 20 dB of the fundamental.
constexpr std::int32_t kFoldedHarmonics = 10;

// Whether a sinusoid (its frequency and the sum of squares it holds over
// the block) lies within half a bin of where a harmonic of the wave that
// its fit could not take folds back to, and is no stronger than such a
// harmonic can be: twice 1/h of the fundamental. A tone that a folded
// harmonic happens to meet (1 kHz, where the 10th of 1.5 kHz folds at
// 16000/s) is stronger.
bool FoldedHarmonic(const GridSine& other, const WaveFit& wave, std::size_t n,
                    double fundamentalSquares) {
  for (std::int32_t h = wave.harmonics + 1; h <= kFoldedHarmonics; ++h) {
    const double harmonic = h * wave.cyclesPerSample;
    const double folded = std::fabs(harmonic - std::round(harmonic));
    const double most = 2.0 / h;
    if (std::fabs(other.cyclesPerSample - folded) <= 0.5 / static_cast<double>(n) &&
        other.sumOfSquares <= most * most * fundamentalSquares) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsTheBlocksWave(std::size_t n, const WaveFit& wave, const WaveFit& sine,
                     std::span<Complex> work) {
  WriteWave(wave, n, work);
  const WaveFit own = FitHarmonics(RealParts{work, n}, sine.cyclesPerSample, 1);
  if (!own.found) return false;
  // The least variance of a sinusoid's frequency in white noise, in
  // radians per sample squared.
  const double dn = static_cast<double>(n);
  const double noise = std::max(wave.residualMeanSquare, kRoundingNoise);
  const double variance =
      12.0 * noise / (wave.fundamental * wave.fundamental * dn * (dn * dn - 1.0));
  const double moved =
      2.0 * std::numbers::pi * std::fabs(own.cyclesPerSample - sine.cyclesPerSample);
  return moved <= kSameSine * std::sqrt(variance);
}

bool HoldsAnotherTone(std::span<const std::int16_t> block, const WaveFit& wave,
                      std::span<Complex> work) {
  const std::size_t n = block.size();
  WriteWave(wave, n, work);
  for (std::size_t i = 0; i < n; ++i) work[i + 1].Re = block[i] - work[i + 1].Re;
  const GridSine other = StrongestOnGrid(n, work);
  const double dn = static_cast<double>(n);
  const double fundamentalSquares = wave.fundamental * wave.fundamental * dn / 2.0;
  return other.sumOfSquares >= kLeftIsATone * wave.residualMeanSquare * dn &&
         other.sumOfSquares >= kNearTone * fundamentalSquares &&
         !FoldedHarmonic(other, wave, n, fundamentalSquares);
}
