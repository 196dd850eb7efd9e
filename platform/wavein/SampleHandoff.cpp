// The hand-off between the audio thread and the window thread.
#include "platform/wavein/SampleHandoff.h"

#include <algorithm>
#include <cstring>
#include <utility>

SampleHandoff::SampleHandoff() { staged_.reserve(kHistoryStageSamples); }

bool SampleHandoff::TakeWake() {
  if (wakePending_) return false;
  wakePending_ = true;
  return true;
}

void SampleHandoff::RestartHistory() {
  staged_.clear();
  lost_ = 0;
  restarted_ = true;
  restartedAt_ = nextIndex_;
  blockHeld_ = 0;
}

bool SampleHandoff::BlockReady(Clock::time_point now) const {
  return blockSamples_ > 0 && blockHeld_ >= blockSamples_ && now >= blockDue_;
}

bool SampleHandoff::Append(std::span<const std::byte> samples, Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  report_.arrivedBytes += samples.size();
  if (!keepHistory_) return false;
  std::size_t count = samples.size() / sizeof(std::int16_t);
  // Passed by, they take their stream indices; the history restarts after
  // them.
  const std::size_t skipped = std::min(count, skipping_);
  if (skipped > 0) {
    skipping_ -= skipped;
    nextIndex_ += skipped;
    count -= skipped;
    if (skipping_ == 0) RestartHistory();
  }
  const std::size_t before = staged_.size();
  const std::size_t taken = std::min(count, kHistoryStageSamples - before);
  staged_.resize(before + taken);
  std::memcpy(staged_.data() + before, samples.data() + skipped * sizeof(std::int16_t),
              taken * sizeof(std::int16_t));
  lost_ += count - taken;
  nextIndex_ += taken;
  blockHeld_ += taken;
  if (taken > 0) stagedArrival_ = now;
  // Without a block awaited, nothing else would wake the window thread
  // before the staging fills.
  constexpr std::size_t kSoon = kHistoryStageSamples / 4;
  const bool wake = (before < kSoon && staged_.size() >= kSoon) || BlockReady(now);
  return wake && TakeWake();
}

bool SampleHandoff::NoteLoss(std::size_t bytes) {
  const std::lock_guard lock(mutex_);
  ++report_.losses;
  if (keepHistory_) lost_ += std::max<std::size_t>(bytes / sizeof(std::int16_t), 1);
  return TakeWake();
}

bool SampleHandoff::NoteFailure() {
  const std::lock_guard lock(mutex_);
  report_.failed = true;
  return TakeWake();
}

bool SampleHandoff::NoteSuspended(bool suspended) {
  const std::lock_guard lock(mutex_);
  if (report_.suspended && !suspended && keepHistory_) RestartHistory();
  report_.suspended = suspended;
  return TakeWake();
}

void SampleHandoff::Collect(SampleHistory& history, Intake intake) {
  const std::lock_guard lock(mutex_);
  wakePending_ = false;
  blockSamples_ = 0;
  if (intake.keepHistory && !keepHistory_) {
    RestartHistory();
    skipping_ = intake.skipAtRestart;
  }
  if (std::exchange(restarted_, false)) history.Restart();
  history.Append(staged_);
  history.NoteLost(lost_);
  staged_.clear();
  lost_ = 0;
  historyStart_ = restartedAt_;
  newestArrival_ = stagedArrival_;
  keepHistory_ = intake.keepHistory;
}

bool SampleHandoff::AwaitBlock(Block block) {
  const std::lock_guard lock(mutex_);
  blockSamples_ = block.samples;
  // What was staged since the Collect is newer still. (A restart since then
  // either left a wake-up pending, whose Collect and wait come next, or
  // ended an uncork's skip, when the history held nothing yet.)
  blockHeld_ = block.held + staged_.size();
  blockDue_ = block.due;
  return BlockReady(Clock::now()) && TakeWake();
}

SampleHandoff::Report SampleHandoff::Counters() const {
  const std::lock_guard lock(mutex_);
  return report_;
}
