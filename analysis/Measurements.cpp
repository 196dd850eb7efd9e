// The block's own extremes and power, corrected by its fitted sinusoid where
// one dominates, and that wave's frequency where it is all the block holds.
#include "analysis/Measurements.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/OneWave.h"
#include "analysis/StrongestSine.h"

namespace {

// Below this share a block is noise to the strongest sinusoid (white noise
// gives a few hundredths), and no harmonics are sought: a pulse train of 5 %
// duty holds 0.1 in its fundamental.
constexpr double kPeriodicCandidate = 0.1;
// A tone is read where the periodic wave holds half the power about the mean.
constexpr double kToneShare = 0.5;
// A sine to within 30 dB of distortion and noise (what the sinusoid leaves
// against its own power, not the block's, which part of a cycle makes
// small): its harmonics are not sought.
constexpr double kPureSine = 1e-3;
// A wave is not a sine where its harmonics hold more than half of what the
// sinusoid leaves; for a sine in noise they hold about (2H - 2) / 256.
constexpr double kShaped = 0.5;
// Less of a wave that is not a sine does not tell its period: a step fits
// many periods as well as one. A sine needs no more than a quarter cycle.
constexpr double kLeastCycles = 1.5;
// The fit with harmonics must stay this near the sinusoid's frequency;
// further, it has locked onto another wave.
constexpr double kHarmonicDrift = 0.1;

}  // namespace

BlockMeasurement MeasureBlock(std::span<const std::int16_t> block, std::uint32_t sampleRateHz,
                              std::span<Complex> work) {
  BlockMeasurement m;
  m.minimum = std::numeric_limits<std::int16_t>::max();
  m.maximum = std::numeric_limits<std::int16_t>::min();
  double sumOfSquares = 0.0;
  for (const std::int16_t sample : block) {
    m.minimum = std::min(m.minimum, sample);
    m.maximum = std::max(m.maximum, sample);
    sumOfSquares += static_cast<double>(sample) * sample;
  }
  m.clipped = m.minimum == std::numeric_limits<std::int16_t>::min() ||
              m.maximum == std::numeric_limits<std::int16_t>::max();
  m.meanSquare = sumOfSquares / static_cast<double>(block.size());

  if (m.minimum == m.maximum) return m;  // silence or DC: nothing to fit
  const WaveFit sine = FitStrongestSine(block, work);
  if (!sine.found || sine.share < kPeriodicCandidate) return m;
  WaveFit wave = sine;
  const std::int32_t harmonics = HarmonicsBelowNyquist(sine.cyclesPerSample);
  const bool pure =
      sine.residualMeanSquare <= kPureSine * sine.fundamental * sine.fundamental / 2.0;
  if (!pure && harmonics > 1) {
    const WaveFit periodic = FitHarmonics(block, sine.cyclesPerSample, harmonics);
    if (periodic.found && periodic.residualMeanSquare < kShaped * sine.residualMeanSquare) {
      const double cycles = sine.cyclesPerSample * static_cast<double>(block.size());
      const double drift = std::fabs(periodic.cyclesPerSample / sine.cyclesPerSample - 1.0);
      if (cycles < kLeastCycles || drift > kHarmonicDrift ||
          !IsTheBlocksWave(block.size(), periodic, sine, work)) {
        return m;
      }
      wave = periodic;
    }
  }
  m.hasTone = wave.share >= kToneShare && wave.fundamental >= 1.0 &&
              (pure || !HoldsAnotherTone(block, wave, work));
  if (!m.hasTone) return m;
  m.frequencyHz = wave.cyclesPerSample * sampleRateHz;
  m.amplitude = wave.fundamental;
  // A block holding part of a cycle holds more or less than the wave's
  // long-run power, depending on the phase; count that power instead.
  m.meanSquare = std::max(0.0, m.meanSquare + wave.longRunMeanSquare - wave.blockMeanSquare);
  m.pureSine = pure && !m.clipped;
  return m;
}
