// The block's own extremes and power, corrected by its fitted sinusoid where
// one dominates.
#include "analysis/Measurements.h"

#include <algorithm>
#include <limits>

#include "analysis/SineFit.h"

namespace {

// A tone is read where one sinusoid holds this much of the power about the
// mean: a sawtooth's fundamental holds 0.61, white noise's strongest a few
// hundredths.
constexpr double kToneShare = 0.25;
// The fitted crests stand in for the samples' only where the block is a
// sine to within 20 dB of distortion and noise.
constexpr double kPureSineShare = 0.99;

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
  m.peakHigh = m.maximum;
  m.peakLow = m.minimum;

  const SineFit fit = FitSine(block, work);
  m.hasTone = fit.found && fit.share >= kToneShare && fit.amplitude >= 1.0;
  if (!m.hasTone) return m;
  m.frequencyHz = fit.cyclesPerSample * sampleRateHz;
  m.amplitude = fit.amplitude;
  // A block holding part of a cycle holds more or less than the sinusoid's
  // long-run power, depending on the phase; count that power instead.
  const double longRun = fit.offset * fit.offset + fit.amplitude * fit.amplitude / 2.0;
  m.meanSquare = std::max(0.0, m.meanSquare + longRun - fit.blockMeanSquare);
  if (fit.share >= kPureSineShare && !m.clipped) {
    m.peakHigh = std::max(m.peakHigh, fit.offset + fit.amplitude);
    m.peakLow = std::min(m.peakLow, fit.offset - fit.amplitude);
  }
  return m;
}
