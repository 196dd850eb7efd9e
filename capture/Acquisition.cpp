// A running screen searches, at each block, only the samples since the
// last point it searched, with a screen before them for the pre-trigger
// part and a screen more for the arming sample, so a block costs about its
// own samples and two screens, however long the trigger keeps away.
#include "capture/Acquisition.h"

#include <algorithm>

#include "display/SpanPlacement.h"
#include "display/SpanRenderer.h"
#include "display/TraceRenderer.h"
#include "display/TriggerMark.h"
#include "platform/wavein/SampleHistory.h"

void Acquisition::Choose(const ScopeSettings& settings) {
  if (settings == settings_) return;
  settings_ = settings;
  // A running screen looks for the newest sweep under the new settings
  // among the samples held; a single shot waits for one still to come.
  searchFrom_ = Mode() == TriggerMode::Single ? seenTotal_ : 0;
  lastTrigger_.reset();
}

std::int32_t Acquisition::SpanMs() const {
  return kSpansMs[std::min<std::size_t>(settings_.span, kSpansMs.size() - 1)];
}

TriggerSettings Acquisition::Trigger(std::int32_t margin) const {
  TriggerSettings trigger;
  trigger.level = settings_.level;
  trigger.slope = settings_.slope == 0 ? TriggerSlope::Rising : TriggerSlope::Falling;
  trigger.positionPercent =
      kTriggerPositions[std::min<std::size_t>(settings_.position, kTriggerPositions.size() - 1)];
  trigger.margin = margin;
  return trigger;
}

void Acquisition::Restart() {
  searchFrom_ = 0;
  lastTrigger_.reset();
  seenTotal_ = 0;
}

bool Acquisition::DesignsScreen(bool triggerOn) const {
  if (settings_.span != 0) return false;
  ScopeSettings design;
  design.span = settings_.span;
  return !triggerOn || settings_ == design;
}

bool Acquisition::OnBlock(const ScopeBlock& block, bool spectrumMode) {
  inUse_ = !spectrumMode && block.history && !DesignsScreen(block.triggerOn);
  if (!inUse_) {
    picture_.assign(block.designShown.begin(), block.designShown.end());
    return false;
  }
  const SampleHistory& history = *block.history;
  // The history restarted without an open (a stretch without input).
  if (history.Total() < seenTotal_) Restart();
  seenTotal_ = history.Total();
  triggerOn_ = block.triggerOn;
  spanSamples_ = SpanSamples(SpanMs(), block.sampleRateHz, block.screenWidth);
  if (!triggerOn_) {
    waiting_ = false;
    RunFree(history);
    return false;
  }
  if (Search(history, block)) {
    waiting_ = false;
    return Mode() == TriggerMode::Single;
  }
  // Two screens without a trigger, or none since the search began.
  const bool stale = !lastTrigger_ || seenTotal_ - *lastTrigger_ > 2 * spanSamples_;
  switch (Mode()) {
    case TriggerMode::Auto:
      waiting_ = false;
      if (stale) RunFree(history);
      break;
    case TriggerMode::Normal:
      waiting_ = stale;
      break;
    case TriggerMode::Single:
      waiting_ = true;
      break;
  }
  return false;
}

bool Acquisition::Search(const SampleHistory& history, const ScopeBlock& block) {
  const TriggerSettings trigger = Trigger(block.margin);
  const std::size_t shown = spanSamples_;
  const std::uint64_t total = history.Total();
  const std::uint64_t lookBack = SamplesBeforeTrigger(shown, trigger.positionPercent) + shown;
  std::uint64_t first = searchFrom_ > lookBack ? searchFrom_ - lookBack : 0;
  first = std::max<std::uint64_t>(first, total - history.Size());
  const bool single = Mode() == TriggerMode::Single;
  // A running screen shows the newest sweep: older ones than three screens
  // back could never be it.
  if (!single && total > 3 * shown) first = std::max<std::uint64_t>(first, total - 3 * shown);
  work_.resize(static_cast<std::size_t>(total - first));
  work_.resize(history.CopyFrom(first, work_));
  const std::size_t from = searchFrom_ > first ? static_cast<std::size_t>(searchFrom_ - first) : 0;
  const std::optional<Sweep> sweep =
      FindSweep(work_, shown, trigger, from, single ? SweepChoice::First : SweepChoice::Newest);
  if (!sweep) {
    // No trigger point up to the last one whose sweep the stretch holds:
    // none of them need be looked at again.
    if (work_.size() >= shown) {
      const std::size_t after = shown - SamplesBeforeTrigger(shown, trigger.positionPercent);
      searchFrom_ = std::max<std::uint64_t>(searchFrom_, first + (work_.size() - after) + 1);
    }
    return false;
  }
  const auto start = work_.begin() + static_cast<std::ptrdiff_t>(sweep->start);
  picture_.assign(start, start + static_cast<std::ptrdiff_t>(shown));
  lastTrigger_ = first + sweep->trigger;
  searchFrom_ = *lastTrigger_ + 1;
  return true;
}

void Acquisition::RunFree(const SampleHistory& history) {
  const HistoryStretch stretch = RollPlacement(history.Total(), history.Size(), spanSamples_);
  picture_.resize(stretch.count);
  picture_.resize(history.CopyFrom(stretch.first, picture_));
}

void Acquisition::Draw(TCanvas& canvas, std::uint32_t gainDivisor, float scale,
                       std::int32_t linesMode) const {
  ClearScreen(canvas);
  DrawSpan(canvas, picture_, spanSamples_, gainDivisor, scale, linesMode);
  if (triggerOn_ && settings_.level != 0) {
    DrawTriggerMark(canvas, settings_.level, gainDivisor, scale, TriggerMarkColor);
  }
}
