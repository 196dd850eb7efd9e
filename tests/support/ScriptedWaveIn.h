// A scripted wave input service for tests of the capture code. It keeps the
// queue rules of the real service, records every call in order, can be told
// to have no devices or to refuse an open or a queueing, lists the sources
// it is given and notes the chosen one at each open, and completes the head
// buffer or loses the stream when the test says so. Like the real service
// it keeps each device's history of every sample it was scripted to
// record while input ran, restarting it at the open and at a Start after a
// Stop or a Reset. Window thread only.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/wavein/SampleHistory.h"
#include "platform/wavein/SoundSources.h"
#include "platform/wavein/WaveIn.h"
#include "platform/wavein/WaveInQueue.h"

class ScriptedWaveIn final : public WaveInService, public SoundSources {
 public:
  struct Call {
    std::string op;         // "GetNumDevs", "Open", "PrepareHeader", ... "Close"
    HWAVEIN handle;         // for Open, the handle it gave (0 on failure)
    const WAVEHDR* header;  // null for calls without one
    MMRESULT result;
  };

  // Installs itself as the current service; the destructor puts back none.
  ScriptedWaveIn();
  ~ScriptedWaveIn() override;
  ScriptedWaveIn(const ScriptedWaveIn&) = delete;
  ScriptedWaveIn& operator=(const ScriptedWaveIn&) = delete;

  void SetDeviceCount(UINT count) { deviceCount_ = count; }
  // Non-zero: every open (or queueing) fails with this result, until reset to 0.
  void SetOpenResult(MMRESULT result) { openResult_ = result; }
  void SetAddBufferResult(MMRESULT result) { addBufferResult_ = result; }

  // The sources List gives; none until set.
  void SetSources(std::vector<SourceInfo> sources) { sources_ = std::move(sources); }
  // The source chosen now, and the one device 0 was opened from last.
  const std::string& Chosen() const { return chosen_; }
  const std::string& LastSource() const { return lastSource_; }

  const std::vector<Call>& Calls() const { return calls_; }
  std::vector<std::string> Ops() const;  // the op names alone, in order
  void ClearCalls() { calls_.clear(); }

  // The most recently opened device still open, or 0.
  HWAVEIN OpenHandle() const;
  std::size_t OpenDeviceCount() const { return devices_.size(); }
  bool Started(HWAVEIN handle) const;
  std::size_t QueuedCount(HWAVEIN handle) const;
  // What the last open asked for (also a failed one).
  const WAVEFORMATEX& LastFormat() const { return lastFormat_; }
  HWND LastWindow() const { return lastWindow_; }

  // Fills the head buffer of the most recently opened device with `samples`
  // (at most its length), marks it done and posts its MM_WIM_DATA, as the
  // device does when a block is full. False, touching nothing, when no
  // device is open, input is not started or nothing is queued.
  // The samples go to the device's history first.
  bool CompleteBuffer(std::span<const std::int16_t> samples);
  // The most recently opened device records `samples` that no buffer takes
  // (as between a buffer's return and the next): they go to its history
  // only. False, touching nothing, when no device is open or input is not
  // started.
  bool RecordBetweenBuffers(std::span<const std::int16_t> samples);
  // The stream of the most recently opened device fails for good, as when
  // the sound server dies: WIM_LOST is posted (once per device) and no
  // buffer is filled again. False when no device is open.
  bool FailStream();

  UINT GetNumDevs() override;
  MMRESULT Open(HWAVEIN* handle, UINT deviceId, const WAVEFORMATEX* format, HWND window,
                std::uintptr_t instance, DWORD flags) override;
  MMRESULT PrepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) override;
  MMRESULT UnprepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) override;
  MMRESULT AddBuffer(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) override;
  MMRESULT Start(HWAVEIN handle) override;
  MMRESULT Stop(HWAVEIN handle) override;
  MMRESULT Reset(HWAVEIN handle) override;
  MMRESULT Close(HWAVEIN handle) override;

  const SampleHistory* History(HWAVEIN handle) override;
  std::optional<std::uint64_t> HistoryIndex(HWAVEIN handle, const WAVEHDR* header) override;

  SoundSources* Sources() override { return this; }
  std::vector<SourceInfo> List() override { return sources_; }
  void SetChosen(const std::string& name) override { chosen_ = name; }

 private:
  struct Device {
    Device(HWAVEIN handle, HWND window) : queue(handle, window) {}
    // Adds `samples` to the history; their first one's stream index.
    std::uint64_t Record(std::span<const std::int16_t> samples);

    WaveInQueue queue;
    bool started = false;
    SampleHistory history;
    std::uint64_t nextIndex = 0;     // stream index of the next sample recorded
    std::uint64_t historyStart = 0;  // stream index of the history's index 0
  };

  Device* Find(HWAVEIN handle);
  const Device* Find(HWAVEIN handle) const;
  MMRESULT Record(const char* op, HWAVEIN handle, const WAVEHDR* header, MMRESULT result);

  UINT deviceCount_ = 1;
  MMRESULT openResult_ = MMSYSERR_NOERROR;
  MMRESULT addBufferResult_ = MMSYSERR_NOERROR;
  std::vector<Call> calls_;
  std::map<HWAVEIN, Device> devices_;  // handles only grow: the last is the newest
  WAVEFORMATEX lastFormat_{};
  HWND lastWindow_ = nullptr;
  std::vector<SourceInfo> sources_;
  std::string chosen_, lastSource_;
};
