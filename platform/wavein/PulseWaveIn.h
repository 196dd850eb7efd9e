// The wave input service on a PulseAudio server. Device 0 is the chosen
// source, or the server's default one while none is chosen or the chosen
// one has gone; the server resamples to exactly the rate asked for.
//
// Threads: every public function runs on the window thread, the one that
// constructs the service. PulseAudio's loop thread only stages samples and
// posts a wake-up to the service's receiver on the window thread, which
// moves every staged sample into the device's history and fills the queued
// buffers there, right before posting each MM_WIM_DATA: by the time a
// block's notification arrives, its samples are in the history whole.
#pragma once

#include <atomic>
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
  // (its stream is corked); the next buffer records again.
  MMRESULT AddBuffer(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) override;
  MMRESULT Start(HWAVEIN handle) override;
  // Input stops; a partly filled head buffer is handed back, empty ones stay.
  MMRESULT Stop(HWAVEIN handle) override;
  MMRESULT Reset(HWAVEIN handle) override;
  // Refused (WAVERR_STILLPLAYING) while buffers are queued, as a reset
  // comes first.
  MMRESULT Close(HWAVEIN handle) override;

  // Every sample the server delivers while input runs and the stream is
  // not corked. The history's own memory, and the staging beside the
  // buffers' (a history's worth, so a window thread that stalls for
  // seconds loses nothing), are the device's.
  const SampleHistory* History(HWAVEIN handle) override;
  std::optional<std::uint64_t> HistoryIndex(HWAVEIN handle, const WAVEHDR* header) override;

  SoundSources* Sources() override { return this; }
  std::vector<SourceInfo> List() override;
  void SetChosen(const std::string& name) override { chosen_ = name; }

  // The stream's latency and fragment size as the server reports them, for
  // measurements and diagnostics.
  std::optional<PulseCaptureStream::Timing> StreamTiming(HWAVEIN handle);

 private:
  struct Device;
  class Receiver;

  Device* Find(HWAVEIN handle);
  std::shared_ptr<PulseConnection> Connection(pa_usec_t deadline);
  // Takes what the loop thread staged and returns every buffer it fills.
  void Deliver(Device& device);
  void DeliverAll();  // on a wake-up
  // Restarts the device's silence clock and the periodic check.
  void Watch(Device& device);
  // Runs periodically while a started device is not corked: corks a device
  // left without a buffer since the last check, and announces the loss of
  // one whose stream has sent nothing for kSilenceLimit.
  void CheckDevices();

  std::atomic<std::uint64_t> wakeUpsPosted_{0};  // by the loop thread
  std::unique_ptr<QObject> receiver_;
  QTimer* check_;  // CheckDevices; owned by receiver_
  std::shared_ptr<PulseConnection> connection_;
  std::string chosen_;  // device 0's source; empty: the server's default
  // Destroyed first: a device's stream stops its callbacks before the
  // receiver they post to goes away.
  std::map<HWAVEIN, std::unique_ptr<Device>> devices_;
};
