#include "analysis/ReadoutAccumulator.h"

#include <algorithm>
#include <cmath>

#include "analysis/Dbfs.h"

void ReadoutAccumulator::Newest::Add(double value) { values[count++ % kCapacity] = value; }

double ReadoutAccumulator::Newest::Median() const {
  const std::size_t kept = std::min(count, kCapacity);
  std::array<double, kCapacity> sorted = values;
  const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(kept);
  const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(kept / 2);
  std::nth_element(sorted.begin(), middle, end);
  if (kept % 2 == 1) return *middle;
  return (*middle + *std::max_element(sorted.begin(), middle)) / 2.0;
}

void ReadoutAccumulator::Add(const BlockMeasurement& block) {
  if (blocks_ == 0) {
    minimum_ = block.minimum;
    maximum_ = block.maximum;
  }
  ++blocks_;
  minimum_ = std::min(minimum_, block.minimum);
  maximum_ = std::max(maximum_, block.maximum);
  clipped_ = clipped_ || block.clipped;
  meanSquareSum_ += block.meanSquare;
  if (!block.hasTone) return;
  frequencies_.Add(block.frequencyHz);
  toneSquareSum_ += block.amplitude * block.amplitude;
  if (block.pureSine) sineAmplitudes_.Add(block.amplitude);
}

Readout ReadoutAccumulator::Result() const {
  Readout r;
  r.blocks = blocks_;
  if (blocks_ == 0) return r;
  const auto majority = [this](std::size_t count) {
    return count > 0 && 2 * count >= static_cast<std::size_t>(blocks_);
  };
  r.minimum = minimum_;
  r.maximum = maximum_;
  r.clipped = clipped_;
  r.peakToPeak = majority(sineAmplitudes_.count) ? 2.0 * sineAmplitudes_.Median()
                                                 : static_cast<double>(maximum_) - minimum_;
  r.rms = std::sqrt(meanSquareSum_ / blocks_);
  r.rmsDbfs = DbfsOfRms(r.rms);
  // A tone in fewer than half of the blocks is noise that happened to fit.
  r.hasFrequency = majority(frequencies_.count);
  if (!r.hasFrequency) return r;
  r.frequencyHz = frequencies_.Median();
  r.periodMs = 1000.0 / r.frequencyHz;
  r.toneDbfs = DbfsOfPeak(std::sqrt(toneSquareSum_ / static_cast<double>(frequencies_.count)));
  return r;
}

void ReadoutAccumulator::Clear() { *this = ReadoutAccumulator{}; }
