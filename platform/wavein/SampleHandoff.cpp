// The hand-off between the audio thread and the window thread.
#include "platform/wavein/SampleHandoff.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/wavein/BlockLatency.h"

SampleHandoff::SampleHandoff() { historyStaged_.reserve(historyBound_); }

bool SampleHandoff::TakeWake() {
  if (wakePending_) return false;
  wakePending_ = true;
  return true;
}

void SampleHandoff::RestartHistory() {
  historyStaged_.clear();
  historyLost_ = 0;
  historyRestarted_ = true;
  restartedAt_ = nextIndex_;
}

bool SampleHandoff::Append(std::span<const std::byte> samples) {
  const std::lock_guard lock(mutex_);
  report_.arrivedBytes += samples.size();
  const std::uint64_t firstIndex = nextIndex_;
  bool wake = false;
  if (keepHistory_) {
    std::size_t count = samples.size() / sizeof(std::int16_t);
    // Passed by, they take their stream indices; the history restarts
    // after them.
    const std::size_t skipped = std::min(count, skipping_);
    if (skipped > 0) {
      skipping_ -= skipped;
      nextIndex_ += skipped;
      count -= skipped;
      if (skipping_ == 0) RestartHistory();
    }
    const std::size_t before = historyStaged_.size();
    const std::size_t taken = std::min(count, historyBound_ - before);
    historyStaged_.resize(before + taken);
    std::memcpy(historyStaged_.data() + before, samples.data() + skipped * sizeof(std::int16_t),
                taken * sizeof(std::int16_t));
    historyLost_ += count - taken;
    nextIndex_ += taken;
    // Without a buffer waiting, nothing else would wake the window thread
    // before the staging fills.
    const std::size_t soon = historyBound_ / 4;
    wake = before < soon && historyStaged_.size() >= soon;
  }

  // Within the bound, since it is never below the room: these are samples
  // the history has just taken, from firstIndex on.
  const std::size_t free = roomBytes_ - staged_.size();
  const std::size_t kept = std::min(free, samples.size());
  report_.discardedBytes += samples.size() - kept;
  if (kept > 0) {
    const std::size_t before = staged_.size();
    staged_.insert(staged_.end(), samples.begin(),
                   samples.begin() + static_cast<std::ptrdiff_t>(kept));
    stagedEnd_ = firstIndex + kept / sizeof(std::int16_t);
    // Waking the window thread for every packet of the server (a few ms or
    // less) would cost far more than the block itself.
    if (staged_.size() >= wakeAfterBytes_ || staged_.size() >= roomBytes_) {
      if (before < wakeAfterBytes_ && BlockLatency::On()) {
        filledAt_ = std::chrono::steady_clock::now();
      }
      wake = true;
    }
  }
  return wake && TakeWake();
}

bool SampleHandoff::NoteLoss(std::size_t bytes) {
  const std::lock_guard lock(mutex_);
  ++report_.losses;
  if (keepHistory_) historyLost_ += std::max<std::size_t>(bytes / sizeof(std::int16_t), 1);
  return TakeWake();
}

bool SampleHandoff::NoteFailure() {
  const std::lock_guard lock(mutex_);
  report_.failed = true;
  roomBytes_ = staged_.size();
  return TakeWake();
}

bool SampleHandoff::NoteSuspended(bool suspended) {
  const std::lock_guard lock(mutex_);
  if (report_.suspended && !suspended && keepHistory_) RestartHistory();
  report_.suspended = suspended;
  return TakeWake();
}

void SampleHandoff::Collect(std::vector<std::byte>& arrived, SampleHistory& history, Grant grant) {
  const std::lock_guard lock(mutex_);
  wakePending_ = false;
  headFilledAt_ = std::exchange(filledAt_, {});
  arrived.insert(arrived.end(), staged_.begin(), staged_.end());
  staged_.clear();
  arrivedEnd_ = stagedEnd_;

  if (grant.keepHistory && !keepHistory_) {
    RestartHistory();
    skipping_ = grant.skipAtRestart;
  }
  if (std::exchange(historyRestarted_, false)) history.Restart();
  history.Append(historyStaged_);
  history.NoteLost(historyLost_);
  historyStaged_.clear();
  historyLost_ = 0;
  historyStart_ = restartedAt_;
  keepHistory_ = grant.keepHistory;

  roomBytes_ = grant.wantedBytes > arrived.size() ? grant.wantedBytes - arrived.size() : 0;
  wakeAfterBytes_ = grant.wakeAtBytes > arrived.size() ? grant.wakeAtBytes - arrived.size() : 0;
  // Reserved up front so that appends on the audio thread do not allocate.
  staged_.reserve(roomBytes_);
  historyBound_ = std::max(kHistoryStageSamples, roomBytes_ / sizeof(std::int16_t));
  historyStaged_.reserve(historyBound_);
}

SampleHandoff::Report SampleHandoff::Counters() const {
  const std::lock_guard lock(mutex_);
  return report_;
}
