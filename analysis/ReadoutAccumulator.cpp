#include "analysis/ReadoutAccumulator.h"

#include <algorithm>
#include <cmath>

#include "analysis/Dbfs.h"

void ReadoutAccumulator::Add(const BlockMeasurement& block) {
  if (blocks_ == 0) {
    minimum_ = block.minimum;
    maximum_ = block.maximum;
    peakHigh_ = block.peakHigh;
    peakLow_ = block.peakLow;
  }
  ++blocks_;
  minimum_ = std::min(minimum_, block.minimum);
  maximum_ = std::max(maximum_, block.maximum);
  peakHigh_ = std::max(peakHigh_, block.peakHigh);
  peakLow_ = std::min(peakLow_, block.peakLow);
  clipped_ = clipped_ || block.clipped;
  meanSquareSum_ += block.meanSquare;
  if (block.hasTone) {
    frequencies_[tones_ % kCapacity] = block.frequencyHz;
    ++tones_;
    toneSquareSum_ += block.amplitude * block.amplitude;
  }
}

Readout ReadoutAccumulator::Result() const {
  Readout r;
  r.blocks = blocks_;
  if (blocks_ == 0) return r;
  r.minimum = minimum_;
  r.maximum = maximum_;
  r.clipped = clipped_;
  r.peakToPeak = peakHigh_ - peakLow_;
  r.rms = std::sqrt(meanSquareSum_ / blocks_);
  r.rmsDbfs = DbfsOfRms(r.rms);
  // A tone in fewer than half of the blocks is noise that happened to fit.
  r.hasFrequency = tones_ > 0 && 2 * tones_ >= static_cast<std::size_t>(blocks_);
  if (!r.hasFrequency) return r;
  const std::size_t count = std::min(tones_, kCapacity);
  std::array<double, kCapacity> sorted{};
  std::copy_n(frequencies_.begin(), count, sorted.begin());
  const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(count / 2);
  std::nth_element(sorted.begin(), middle, sorted.begin() + static_cast<std::ptrdiff_t>(count));
  double median = *middle;
  if (count % 2 == 0) median = (median + *std::max_element(sorted.begin(), middle)) / 2.0;
  r.frequencyHz = median;
  r.periodMs = 1000.0 / median;
  r.toneDbfs = DbfsOfPeak(std::sqrt(toneSquareSum_ / static_cast<double>(tones_)));
  return r;
}

void ReadoutAccumulator::Clear() { *this = ReadoutAccumulator{}; }
