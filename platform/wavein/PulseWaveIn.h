// The wave input service on a PulseAudio server. Device 0 is the chosen
// source, or the server's default one while none is chosen or the chosen
// one has gone; the server resamples to exactly the rate asked for.
//
// Threads: every public function runs on the window thread, the one that
// constructs the service. PulseAudio's loop thread only stages samples and
// posts a wake-up to the service's receiver on the window thread when there
// is work there: chiefly a block that completed after its frame was due,
// the staging grown large, or news from the server. There, and at each
// frame from a timer of the device's own, the service moves every staged
// sample into the device's history and fills the queued buffers from it,
// right before posting each MM_WIM_DATA: by the time a block's notification
// arrives, its samples are in the history whole.
//
// A buffer takes the samples recorded while it is queued and input runs,
// and goes back when a frame is due and it can be filled whole, with the
// newest of them: however fast the blocks come, the window hears of one at
// most once a frame, and it is the newest. The history has every sample,
// those between the blocks too.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/wavein/PulseCaptureStream.h"
#include "platform/wavein/SoundSources.h"
#include "platform/wavein/WaveIn.h"

class QObject;
class QTimer;

class PulseWaveInService final : public WaveInService, public SoundSources {
 public:
  PulseWaveInService();
  ~PulseWaveInService() override;
  PulseWaveInService(const PulseWaveInService&) = delete;
  PulseWaveInService& operator=(const PulseWaveInService&) = delete;

  UINT GetNumDevs() override;
  MMRESULT Open(HWAVEIN* handle, UINT deviceId, const WAVEFORMATEX* format, HWND window,
                std::uintptr_t instance, DWORD flags) override;
  MMRESULT PrepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) override;
  MMRESULT UnprepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) override;
  // A started device left without a buffer for a while stops recording
  // (its stream is corked); the next buffer records again. A buffer is
  // filled from the history, so it holds from 1 to SampleHistory::kCapacity
  // samples; a longer or shorter one is refused (MMSYSERR_INVALPARAM).
  MMRESULT AddBuffer(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) override;
  MMRESULT Start(HWAVEIN handle) override;
  // Input stops; the head buffer is handed back with what it recorded, the
  // newest samples when that is more than it holds; empty ones stay.
  MMRESULT Stop(HWAVEIN handle) override;
  MMRESULT Reset(HWAVEIN handle) override;
  // Refused (WAVERR_STILLPLAYING) while buffers are queued, as a reset
  // comes first.
  MMRESULT Close(HWAVEIN handle) override;

  // Every sample the server delivers while input runs and the stream is
  // not corked. Each open device holds its history and room to stage a
  // history's worth of samples, so a window thread that stalls for seconds
  // loses none: about 1 MiB a device.
  const SampleHistory* History(HWAVEIN handle) override;
  std::optional<std::uint64_t> HistoryIndex(HWAVEIN handle, const WAVEHDR* header) override;

  SoundSources* Sources() override { return this; }
  std::vector<SourceInfo> List() override;
  void SetChosen(const std::string& name) override { chosen_ = name; }

  // The stream's latency and fragment size as the server reports them, for
  // measurements and diagnostics.
  std::optional<PulseCaptureStream::Timing> StreamTiming(HWAVEIN handle);

  // A device hands back buffers once in this period, a frame of a 60 Hz
  // display, keeping to a schedule: the display shows no more pictures than
  // that, and every wake-up of the window thread costs a switch of threads.
  // One comes at most 1 ms sooner than the period after the one before.
  static constexpr std::chrono::microseconds kFramePeriod{16667};

 private:
  struct Device;
  class Receiver;

  Device* Find(HWAVEIN handle);
  std::shared_ptr<PulseConnection> Connection(pa_usec_t deadline);
  // Any thread: asks for a call of DeliverAll on the window thread.
  void PostWake();
  // Takes what the loop thread staged into the history, hands back the
  // buffers it fills when a frame is due (with `stopping`, at once, the head
  // also with fewer samples than it holds), and tells the loop thread when
  // to wake the window thread next.
  void Deliver(Device& device, bool stopping = false);
  void HandBack(Device& device, bool stopping);
  // Logs what the stream reported, and announces its loss.
  void ReportStream(Device& device);
  void DeliverAll();  // on a wake-up
  // Restarts the device's silence clock and the periodic check.
  void Watch(Device& device);
  // Runs periodically while a started device is not corked: corks a device
  // left without a buffer since the last check, and announces the loss of
  // one whose stream has sent nothing for kSilenceLimit.
  void CheckDevices();

  std::atomic<std::uint64_t> wakeUpsPosted_{0};  // by PostWake
  std::unique_ptr<QObject> receiver_;
  QTimer* check_;  // CheckDevices; owned by receiver_
  std::shared_ptr<PulseConnection> connection_;
  std::string chosen_;  // device 0's source; empty: the server's default
  // Destroyed first: a device's stream stops its callbacks before the
  // receiver they post to goes away.
  std::map<HWAVEIN, std::unique_ptr<Device>> devices_;
};
