// The distortion readouts of a capture device's sample history: the meter's
// readout of the newest samples held, measured when the readouts window
// looks (four times a second in spectrum mode), not per block, since a
// transform of 16384 points per block would be spent for nothing. It owns
// the meter, made at the first look (its window, transform and memory are
// large, and most runs never ask for them), and what it last measured.
// Window thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/distortion/DistortionReadout.h"

class DistortionMeter;
class SampleHistory;

class HistoryDistortion {
 public:
  HistoryDistortion();
  ~HistoryDistortion();
  HistoryDistortion(const HistoryDistortion&) = delete;
  HistoryDistortion& operator=(const HistoryDistortion&) = delete;

  // The readout of the newest samples of `history`, taken at rateHz. Measured
  // afresh when the history has taken in samples since the last look; kept
  // when it has not, or when there is none (capture stopped). TooFewSamples
  // until the history holds the meter's length unbroken: since its last
  // restart (an open, a Start, a new time base or source) and since the
  // last samples the server lost.
  const DistortionReadout& Look(const SampleHistory* history, std::uint32_t rateHz);
  // What was measured is forgotten: TooFewSamples until the next look.
  void Forget();
  const DistortionReadout& Last() const { return last_; }

 private:
  std::unique_ptr<DistortionMeter> meter_;
  std::vector<std::int16_t> stretch_;  // the newest samples, copied out of the ring
  DistortionReadout last_;
  // What the last look saw of the history.
  const SampleHistory* history_ = nullptr;
  std::uint32_t rateHz_ = 0;
  std::uint64_t total_ = 0;
  std::uint64_t lost_ = 0;
  // The history index from which on no sample is known lost.
  std::uint64_t unbrokenFrom_ = 0;
};
