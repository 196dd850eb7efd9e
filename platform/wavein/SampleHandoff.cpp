// The hand-off between the audio thread and the window thread.
#include "platform/wavein/SampleHandoff.h"

#include <algorithm>
#include <utility>

#include "platform/wavein/BlockLatency.h"

bool SampleHandoff::TakeWake() {
  if (wakePending_) return false;
  wakePending_ = true;
  return true;
}

bool SampleHandoff::Append(std::span<const std::byte> samples) {
  const std::lock_guard lock(mutex_);
  report_.arrivedBytes += samples.size();
  const std::size_t free = roomBytes_ - staged_.size();
  const std::size_t kept = std::min(free, samples.size());
  report_.discardedBytes += samples.size() - kept;
  if (kept == 0) return false;
  const std::size_t before = staged_.size();
  staged_.insert(staged_.end(), samples.begin(),
                 samples.begin() + static_cast<std::ptrdiff_t>(kept));
  // Waking the window thread for every packet of the server (a few ms or
  // less) would cost far more than the block itself.
  if (staged_.size() < wakeAfterBytes_ && staged_.size() < roomBytes_) return false;
  if (before < wakeAfterBytes_ && BlockLatency::On()) filledAt_ = std::chrono::steady_clock::now();
  return TakeWake();
}

bool SampleHandoff::NoteLoss() {
  const std::lock_guard lock(mutex_);
  ++report_.losses;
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
  report_.suspended = suspended;
  return TakeWake();
}

void SampleHandoff::Collect(std::vector<std::byte>& arrived, std::size_t wantedBytes,
                            std::size_t wakeAtBytes) {
  const std::lock_guard lock(mutex_);
  wakePending_ = false;
  headFilledAt_ = std::exchange(filledAt_, {});
  arrived.insert(arrived.end(), staged_.begin(), staged_.end());
  staged_.clear();
  roomBytes_ = wantedBytes > arrived.size() ? wantedBytes - arrived.size() : 0;
  wakeAfterBytes_ = wakeAtBytes > arrived.size() ? wakeAtBytes - arrived.size() : 0;
  // Reserved up front so that appends on the audio thread do not allocate.
  staged_.reserve(roomBytes_);
}

SampleHandoff::Report SampleHandoff::Counters() const {
  const std::lock_guard lock(mutex_);
  return report_;
}
