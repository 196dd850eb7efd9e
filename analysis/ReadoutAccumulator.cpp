#include "analysis/ReadoutAccumulator.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "analysis/Dbfs.h"

namespace {

// Blocks hold the same tone where their frequencies lie this near the
// median: 0.5 %, or 2 Hz where that is more. A steady wave's blocks scatter
// less (a quiet 100 Hz tone in 0.58 cycle per block by about 1 Hz); tones
// that a block cannot tell apart (440 and 470 Hz in 5.8 ms) read as one
// whose frequency wanders further.
constexpr double kSameFrequency = 0.005;
constexpr double kSameFrequencyHz = 2.0;
// And where their fundamentals' amplitudes lie within 5 % of the median:
// noise moves that of a tone 10 dB above it by about 2 %; tones that beat
// sum to a level that rises and falls.
constexpr double kSameLevel = 0.05;

// The median of the values, reordering them.
double MedianOf(std::span<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  if (values.size() % 2 == 1) return *middle;
  return (*middle + *std::max_element(values.begin(), middle)) / 2.0;
}

}  // namespace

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
  kept_[added_++ % kCapacity] = {block.hasTone, block.pureSine, block.frequencyHz, block.amplitude};
}

Readout ReadoutAccumulator::Result() const {
  Readout r;
  r.blocks = blocks_;
  if (blocks_ == 0) return r;
  const std::size_t kept = std::min(added_, kCapacity);
  const auto majority = [kept](std::size_t count) { return count > 0 && 2 * count >= kept; };
  const std::span<const Kept> blocks(kept_.data(), kept);
  std::array<double, kCapacity> scratch{};
  // The values of the blocks that pass, into the scratch; their count.
  const auto collect = [&](auto passes, auto value) {
    std::size_t count = 0;
    for (const Kept& b : blocks) {
      if (passes(b)) scratch[count++] = value(b);
    }
    return count;
  };
  const auto frequency = [](const Kept& b) { return b.frequencyHz; };
  const auto amplitude = [](const Kept& b) { return b.amplitude; };
  const auto median = [&scratch](std::size_t count) {
    return MedianOf(std::span<double>(scratch.data(), count));
  };

  r.minimum = minimum_;
  r.maximum = maximum_;
  r.clipped = clipped_;
  const std::size_t sines = collect([](const Kept& b) { return b.pureSine; }, amplitude);
  r.peakToPeak = majority(sines) ? 2.0 * median(sines) : static_cast<double>(maximum_) - minimum_;
  r.rms = std::sqrt(meanSquareSum_ / blocks_);
  r.rmsDbfs = DbfsOfRms(r.rms);

  // A tone in fewer than half of the blocks is noise that happened to fit.
  const auto tone = [](const Kept& b) { return b.hasTone; };
  const std::size_t tones = collect(tone, frequency);
  if (!majority(tones)) return r;
  const double frequencyHz = median(tones);
  const double level = median(collect(tone, amplitude));
  const double nearHz = std::max(kSameFrequency * frequencyHz, kSameFrequencyHz);
  const auto same = [&](const Kept& b) {
    return b.hasTone && std::fabs(b.frequencyHz - frequencyHz) <= nearHz &&
           std::fabs(b.amplitude - level) <= kSameLevel * level;
  };
  const std::size_t agreeing = collect(same, frequency);
  r.hasFrequency = majority(agreeing);
  if (!r.hasFrequency) return r;
  r.frequencyHz = median(agreeing);
  r.periodMs = 1000.0 / r.frequencyHz;
  double toneSquareSum = 0.0;
  for (const Kept& b : blocks) {
    if (same(b)) toneSquareSum += b.amplitude * b.amplitude;
  }
  r.toneDbfs = DbfsOfPeak(std::sqrt(toneSquareSum / static_cast<double>(agreeing)));
  return r;
}

void ReadoutAccumulator::Clear() { *this = ReadoutAccumulator{}; }
