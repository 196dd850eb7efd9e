/*
 * Measures each capture by itself, then accumulates the result.
 */
#include "capture/ReadoutMeter.h"

#include "analysis/Measurements.h"

void ReadoutMeter::Measure(std::span<const std::int16_t> capture, std::uint32_t sampleRateHz) {
  // 256 samples take 1025 entries.
  work_.resize(4 * capture.size() + 1);
  readouts_.Add(MeasureBlock(capture, sampleRateHz, work_));
}
