// The hand-over between the audio thread and the window thread of one
// capture stream. The audio thread stages every sample for the device's
// history while the window thread takes them in, up to a bound, so a
// window thread that stalls cannot grow the memory without end (what finds
// no place counts as lost). The window thread collects the staged samples
// when woken and fills its buffers from the history itself.
//
// The audio thread wakes the window thread only when there is work for it:
// the block it waits for is complete and its time has come (the next frame
// of the display, so a fast stream wakes it about once a frame rather than
// once a block), the staging has grown large, or the server reported
// something. Appends never wait for anything but the short copy, and never
// allocate.
//
// Every sample staged for the history gets the next stream index, counted
// from 0 when the handoff is made and never restarting; a history restart
// begins at some stream index, so a sample's history index is its stream
// index less that.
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
  using Clock = std::chrono::steady_clock;

  // Samples staged for the history between two collections, at least: a
  // whole history's worth, several seconds.
  static constexpr std::size_t kHistoryStageSamples = SampleHistory::kCapacity;

  // Window thread. Reserves the history's staging, so that appends need not.
  SampleHandoff();

  // Audio thread. Stages `samples` (whole 16-bit samples), which arrived at
  // `now`, for the history; returns true when the caller must post a
  // wake-up to the window thread (one is pending at most).
  bool Append(std::span<const std::byte> samples, Clock::time_point now);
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

  struct Intake {
    // Every sample from now on goes to the history. Taken up after a time
    // without (a stop, a cork), the history restarts: it never joins two
    // stretches of the stream.
    bool keepHistory = false;
    // Taken up so, the history begins only after this many more samples:
    // the first a stream sends after an uncork may have been recorded as
    // the cork took effect, the end of the stretch before it.
    std::size_t skipAtRestart = 0;
  };
  // Window thread. Moves the staged samples and losses to `history` (always
  // the same one), restarting it first when due, and takes `intake` until
  // the next Collect. Clears the pending wake-up and forgets the block
  // awaited: until the next AwaitBlock, no block wakes the window thread.
  void Collect(SampleHistory& history, Intake intake);

  // What the window thread waits for after a Collect: a block of `samples`
  // newer than its start, of which the history it collected into holds
  // `held` already, due at `due` (a frame).
  struct Block {
    std::size_t samples = 0;  // 0: no block is awaited
    std::size_t held = 0;
    Clock::time_point due{};
  };
  // Window thread. The next wake-up is asked for once the block is complete
  // and due, counting what was staged since the Collect; a restart of the
  // history empties it. Returns true, and counts a wake-up as pending, when
  // it is so already: the caller posts the wake-up itself.
  bool AwaitBlock(Block block);

  // Window thread, as of the last Collect: the stream index of the
  // history's index 0, and when the newest sample collected arrived (a
  // default time point before the first).
  std::uint64_t HistoryStart() const { return historyStart_; }
  Clock::time_point NewestArrival() const { return newestArrival_; }

  struct Report {
    std::uint64_t losses = 0;        // overflows and holes so far
    std::uint64_t arrivedBytes = 0;  // every byte the server sent, kept or not
    bool failed = false;
    bool suspended = false;
  };
  // Window thread (any thread, in fact).
  Report Counters() const;

 private:
  // Under mutex_: caller posts a wake-up if none is pending yet.
  bool TakeWake();
  // Under mutex_: the history begins afresh at the next sample staged.
  void RestartHistory();
  // Under mutex_: the awaited block is complete and due at `now`.
  bool BlockReady(Clock::time_point now) const;

  mutable std::mutex mutex_;
  bool wakePending_ = false;
  Report report_;
  bool keepHistory_ = false;
  std::vector<std::int16_t> staged_;
  std::uint64_t lost_ = 0;         // staged losses
  bool restarted_ = false;         // the window's history must restart
  std::uint64_t nextIndex_ = 0;    // stream index of the next sample
  std::uint64_t restartedAt_ = 0;  // stream index of the history's index 0
  std::size_t skipping_ = 0;       // samples still to pass before the restart
  Clock::time_point stagedArrival_{};
  // The block awaited: complete once blockHeld_ reaches blockSamples_.
  std::size_t blockSamples_ = 0;
  std::size_t blockHeld_ = 0;
  Clock::time_point blockDue_{};
  // Window thread.
  std::uint64_t historyStart_ = 0;
  Clock::time_point newestArrival_{};
};
