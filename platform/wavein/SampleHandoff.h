// The hand-over between the audio thread and the window thread of one
// capture stream. The audio thread appends samples, but only as many as the
// window thread has room for in its queued buffers; everything else is
// dropped at once, so a block is always a snapshot of what arrived while it
// was queued and input was running. The window thread collects the staged
// samples when woken. Appends never wait for anything but the short copy.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

class SampleHandoff {
 public:
  // Audio thread. Keeps what fits in the room granted; returns true when the
  // caller must post a wake-up to the window thread (one is pending at most).
  bool Append(std::span<const std::byte> samples);
  // Audio thread. The server dropped samples (an overflow or a hole).
  bool NoteLoss();
  // Audio thread. The stream died: no more samples will come.
  bool NoteFailure();
  // Audio thread. The server suspended the stream's source (true), or
  // resumed it: no samples come meanwhile, and none are lost.
  bool NoteSuspended(bool suspended);

  // Window thread. Moves the staged samples to the end of `arrived` and
  // grants room for `wantedBytes` in total, counting what `arrived` holds
  // (0 stops intake). Clears the pending wake-up. The next wake-up is asked
  // for only once `arrived` would hold `wakeAtBytes` (the head buffer: there
  // is nothing for the window thread to do before it is full), or the room
  // is full; 0 asks for one on every append.
  void Collect(std::vector<std::byte>& arrived, std::size_t wantedBytes,
               std::size_t wakeAtBytes = 0);

  struct Report {
    std::uint64_t losses = 0;          // overflows and holes so far
    std::uint64_t discardedBytes = 0;  // samples that found no room
    std::uint64_t arrivedBytes = 0;    // every byte the server sent, kept or not
    bool failed = false;
    bool suspended = false;
  };
  // Window thread (any thread, in fact).
  Report Counters() const;

  // Window thread. When blocks are timed (BlockLatency), the moment the
  // append that completed the head buffer, as of the last Collect, arrived;
  // a default time point when it did not complete there.
  std::chrono::steady_clock::time_point HeadFilledAt() const { return headFilledAt_; }

 private:
  // Under mutex_: caller posts a wake-up if none is pending yet.
  bool TakeWake();

  mutable std::mutex mutex_;
  std::vector<std::byte> staged_;
  std::size_t roomBytes_ = 0;
  std::size_t wakeAfterBytes_ = 0;  // staged bytes that complete the head buffer
  bool wakePending_ = false;
  Report report_;
  std::chrono::steady_clock::time_point filledAt_{};      // under mutex_
  std::chrono::steady_clock::time_point headFilledAt_{};  // window thread
};
