// The readouts' measurement of the blocks: each block measured alone as the
// block handler hands it over, and combined into the readout of the blocks
// since the readouts window last took one. Owns the combination and the
// measurement's work memory, sized at the first block and not per block.
// Plain C++; window thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/ReadoutAccumulator.h"
#include "analysis/fft/Complex.h"

class ReadoutMeter {
 public:
  // Measures one capture (one screen, or two while the trigger is on) and
  // adds it to the readout.
  void Measure(std::span<const std::int16_t> capture, std::uint32_t sampleRateHz);
  // The readout of the blocks measured since construction or Clear.
  Readout Result() const { return readouts_.Result(); }
  void Clear() { readouts_.Clear(); }

 private:
  ReadoutAccumulator readouts_;
  std::vector<Complex> work_;
};
