#include "capture/HistoryDistortion.h"

#include <new>

#include "analysis/distortion/DistortionMeter.h"
#include "platform/wavein/SampleHistory.h"

HistoryDistortion::HistoryDistortion() = default;
HistoryDistortion::~HistoryDistortion() = default;

void HistoryDistortion::Forget() {
  last_ = {};
  history_ = nullptr;
}

const DistortionReadout& HistoryDistortion::Look(const SampleHistory* history,
                                                 std::uint32_t rateHz) {
  if (!history || rateHz == 0) return last_;
  const std::uint64_t total = history->Total();
  const std::uint64_t lost = history->Lost();
  const bool restarted = history != history_ || rateHz != rateHz_ || total < total_ || lost < lost_;
  if (!restarted && total == total_) return last_;
  // Where samples were lost is not known, only that it was before the
  // newest: the stretch measured begins after it.
  if (restarted ? lost > 0 : lost > lost_) {
    unbrokenFrom_ = total;
  } else if (restarted) {
    unbrokenFrom_ = 0;
  }
  history_ = history;
  rateHz_ = rateHz;
  total_ = total;
  lost_ = lost;

  last_ = {};
  try {
    if (!meter_) {
      meter_ = std::make_unique<DistortionMeter>();
      stretch_.resize(meter_->Length());
    }
  } catch (const std::bad_alloc&) {
    // No readout rather than one of half-made memory; the next look tries
    // again.
    meter_.reset();
    return last_;
  }
  if (total - unbrokenFrom_ < stretch_.size() || history->Size() < stretch_.size()) return last_;
  history->CopyLatest(stretch_);
  last_ = meter_->Measure(stretch_, rateHz);
  return last_;
}
