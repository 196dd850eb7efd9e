// The buffer queue of one open wave input device: header preparation, the
// queue, handing buffers back with their MM_WIM_DATA, and the one notice of
// a lost stream. Shared by the
// PulseAudio service and the scripted test service so both keep the same
// rules. Window thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "platform/wavein/WaveInTypes.h"
#include "platform/wavein/WindowHandle.h"

// A fresh device handle; never the same twice in one process, never 0.
// Any thread.
HWAVEIN NewWaveInHandle();

// The capture format every service takes: mono signed 16-bit PCM at a
// positive rate no higher than the sound server can take.
bool WaveInFormatSupported(const WAVEFORMATEX& format);

class WaveInQueue {
 public:
  WaveInQueue(HWAVEIN handle, HWND window) : handle_(handle), window_(window) {}

  MMRESULT Prepare(WAVEHDR* header, UINT headerBytes);
  // Refused while the header is queued.
  MMRESULT Unprepare(WAVEHDR* header, UINT headerBytes);
  // Refused when the header is queued already or not prepared on this device.
  MMRESULT Add(WAVEHDR* header, UINT headerBytes);

  bool Empty() const { return queue_.empty(); }
  std::size_t QueuedCount() const { return queue_.size(); }
  // How many queued buffers, from the head on, `samples` 16-bit samples
  // fill whole, and how many samples those take (a buffer of an odd length
  // leaves its last byte alone).
  struct Whole {
    std::size_t buffers = 0;
    std::size_t samples = 0;
  };
  Whole WholeBuffers(std::size_t samples) const;
  // dwBufferLength of the head buffer; 0 when the queue is empty.
  std::size_t HeadBytes() const;

  // Copies `samples` (at most dwBufferLength bytes) into the head buffer,
  // marks it done with that many bytes recorded, takes it off the queue and
  // posts its MM_WIM_DATA. Nothing touches the header before this call.
  // `streamIndex` is the device's stream index of the first sample.
  void ReturnHead(std::span<const std::byte> samples, std::uint64_t streamIndex);
  // Hands back every queued buffer empty, each with its notification, in
  // queue order.
  void ReturnAll();
  // The history index of the first sample `header` was last handed back
  // with, for a history that began at stream index `historyStart`; nothing
  // when it came back empty, has been queued again since, was never handed
  // back, or began before the history.
  std::optional<std::uint64_t> HistoryIndex(const WAVEHDR* header,
                                            std::uint64_t historyStart) const;

  // The device's stream has failed for good: posts WIM_LOST, the first time
  // only. Queued buffers stay queued until a reset hands them back.
  void AnnounceLoss();
  bool Lost() const { return lost_; }

 private:
  HWAVEIN handle_;
  HWND window_;
  std::deque<WAVEHDR*> queue_;
  std::unordered_set<const WAVEHDR*> prepared_;
  std::unordered_map<const WAVEHDR*, std::uint64_t> streamIndices_;  // of handed-back buffers
  bool lost_ = false;
};
