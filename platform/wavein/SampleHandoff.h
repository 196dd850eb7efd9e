// The hand-over between the audio thread and the window thread of one
// capture stream. The audio thread stages samples for two takers:
//  - the buffers: only as many as the window thread has room for in its
//    queued buffers; everything else is dropped at once, so a block is
//    always a snapshot of what arrived while it was queued and input was
//    running;
//  - the history: every sample, while the window thread takes them in,
//    up to a bound, so a window thread that stalls cannot grow the memory
//    without end (what finds no place counts as lost).
// The window thread collects the staged samples when woken. Appends never
// wait for anything but the short copy, and never allocate.
//
// Every sample staged for the history gets the next stream index, counted
// from 0 when the handoff is made and never restarting; a history restart
// begins at some stream index, so a sample's history index is its stream
// index less that. Whatever a buffer keeps, the history keeps too (its
// bound is never below the room granted), so a buffer's samples are a run
// of stream indices.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/wavein/SampleHistory.h"

class SampleHandoff {
 public:
  // Samples staged for the history between two collections, at least: a
  // whole history's worth, several seconds.
  static constexpr std::size_t kHistoryStageSamples = SampleHistory::kCapacity;

  // Window thread. Reserves the history's staging, so that appends need not.
  SampleHandoff();

  // Audio thread. Stages `samples` (whole 16-bit samples) for the history
  // and what fits in the room granted for the buffers; returns true when
  // the caller must post a wake-up to the window thread (one is pending at
  // most).
  bool Append(std::span<const std::byte> samples);
  // Audio thread. The server dropped samples: `bytes` of them when it says
  // how many (a hole), 0 when it does not (an overflow, then counted as one
  // sample, so the history shows a loss).
  bool NoteLoss(std::size_t bytes = 0);
  // Audio thread. The stream died: no more samples will come.
  bool NoteFailure();
  // Audio thread. The server suspended the stream's source (true), or
  // resumed it: no samples come meanwhile, and none are lost. The history
  // restarts at the resume rather than join the stretches either side.
  bool NoteSuspended(bool suspended);

  struct Grant {
    // Room for the buffers, counting what `arrived` holds (0 stops intake).
    std::size_t wantedBytes = 0;
    // The next wake-up is asked for only once `arrived` would hold this
    // much (the head buffer: there is nothing for the window thread to do
    // before it is full), or the room is full; 0 asks for one on every
    // append.
    std::size_t wakeAtBytes = 0;
    // Every sample from now on goes to the history too. Taken up after a
    // time without (a stop, a cork), the history restarts: it never joins
    // two stretches of the stream.
    bool keepHistory = false;
    // Taken up so, the history begins only after this many more samples:
    // the first a stream sends after an uncork may have been recorded as
    // the cork took effect, the end of the stretch before it.
    std::size_t skipAtRestart = 0;
  };
  // Window thread. Moves the staged buffer samples to the end of `arrived`,
  // and the staged history samples and losses to `history` (always the same
  // one), restarting it first when due; grants `grant` until the next
  // Collect. Clears the pending wake-up.
  void Collect(std::vector<std::byte>& arrived, SampleHistory& history, Grant grant);

  // Window thread, as of the last Collect: the stream index just past the
  // last sample moved to `arrived` (so arrived[0] has this less the samples
  // it holds), and the stream index of the history's index 0.
  std::uint64_t ArrivedEnd() const { return arrivedEnd_; }
  std::uint64_t HistoryStart() const { return historyStart_; }

  struct Report {
    std::uint64_t losses = 0;          // overflows and holes so far
    std::uint64_t discardedBytes = 0;  // samples that found no room in a buffer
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
  // Under mutex_: the history begins afresh at the next sample staged.
  void RestartHistory();

  mutable std::mutex mutex_;
  std::vector<std::byte> staged_;
  std::size_t roomBytes_ = 0;
  std::size_t wakeAfterBytes_ = 0;  // staged bytes that complete the head buffer
  bool wakePending_ = false;
  Report report_;
  std::chrono::steady_clock::time_point filledAt_{};  // under mutex_
  // The history's side, under mutex_.
  bool keepHistory_ = false;
  std::vector<std::int16_t> historyStaged_;
  std::size_t historyBound_ = kHistoryStageSamples;
  std::uint64_t historyLost_ = 0;  // staged losses
  bool historyRestarted_ = false;  // the window's history must restart
  std::uint64_t nextIndex_ = 0;    // stream index of the next sample
  std::uint64_t stagedEnd_ = 0;    // stream index just past staged_
  std::uint64_t restartedAt_ = 0;  // stream index of the history's index 0
  std::size_t skipping_ = 0;       // samples still to pass before the restart
  // Window thread.
  std::chrono::steady_clock::time_point headFilledAt_{};
  std::uint64_t arrivedEnd_ = 0;
  std::uint64_t historyStart_ = 0;
};
