// The wave input service: what the capture code relies on from the sound
// input, as free functions over a replaceable service. The program runs on
// the PulseAudio service; tests put a scripted one in its place.
//
// Every function is called on the window's thread. A buffer returned by the
// device (filled, or handed back by a reset) is announced by posting
// MM_WIM_DATA to the window given at open, one message per buffer, in the
// order the buffers are returned. A device whose stream fails for good posts
// WIM_LOST to the same window, once.
//
// A buffer takes samples recorded while it is queued and input runs, in
// order; buffers queued together take runs one after the other. A service
// may hand a buffer back as soon as it is full, or later, full of the
// newest such samples: the PulseAudio service hands one back at most once
// a display frame, so the samples between two buffers are left out of them.
//
// A service may also keep each open device's history: every sample its
// input delivers, in order and with no gap, from the device's open (or
// since the last stretch without input, see History below), those left out
// of the buffers too. The samples a buffer is handed back with are then a
// run of its history, held there whole by the time the buffer's MM_WIM_DATA
// arrives; HistoryIndex says where the run begins.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/wavein/WaveInTypes.h"
#include "platform/wavein/WindowHandle.h"

class SampleHistory;
class SoundSources;

class WaveInService {
 public:
  virtual ~WaveInService() = default;
  // The sources behind device 0, when the service knows a sound server's
  // sources; null otherwise.
  virtual SoundSources* Sources() { return nullptr; }
  // Number of input devices; 0 when none can be reached.
  virtual UINT GetNumDevs() = 0;
  // Opens device `deviceId` in `format`; on failure *handle is 0.
  virtual MMRESULT Open(HWAVEIN* handle, UINT deviceId, const WAVEFORMATEX* format, HWND window,
                        std::uintptr_t instance, DWORD flags) = 0;
  virtual MMRESULT PrepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) = 0;
  virtual MMRESULT UnprepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) = 0;
  // 0: queued. Refused (non-zero) when the header is queued already or not
  // prepared on this device, or the handle names no open device.
  virtual MMRESULT AddBuffer(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) = 0;
  virtual MMRESULT Start(HWAVEIN handle) = 0;
  virtual MMRESULT Stop(HWAVEIN handle) = 0;
  // Stops input and hands back every queued buffer, each with its message.
  virtual MMRESULT Reset(HWAVEIN handle) = 0;
  virtual MMRESULT Close(HWAVEIN handle) = 0;

  // The history of open device `handle`; null when the service keeps none
  // or no such device is open. It lives until the device is closed, and
  // grows on the window thread only, when the service takes in what its
  // input delivered (between the window's events, and within the service's
  // calls). It restarts (Total() goes back to 0) at the open, and wherever
  // input resumes after a stretch without it: a Start after a Stop or a
  // Reset, a buffer after the device stopped recording for want of one
  // (PulseAudio: the stream was corked), the source back from a
  // suspension. Samples the server lost show in Lost().
  virtual const SampleHistory* History(HWAVEIN /*handle*/) { return nullptr; }
  // The history index of the first sample buffer `header` of device
  // `handle` was handed back with. Nothing when the service keeps no
  // history, the buffer came back empty or has been queued again since, or
  // its samples began before the history's last restart.
  virtual std::optional<std::uint64_t> HistoryIndex(HWAVEIN /*handle*/, const WAVEHDR* /*header*/) {
    return std::nullopt;
  }
};

// The service the free functions use. Not owned; must outlive its use.
WaveInService& CurrentWaveInService();
void SetWaveInService(WaveInService* service);

UINT waveInGetNumDevs();
MMRESULT waveInOpen(HWAVEIN* handle, UINT deviceId, const WAVEFORMATEX* format, HWND window,
                    std::uintptr_t instance, DWORD flags);
MMRESULT waveInPrepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerBytes);
MMRESULT waveInUnprepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerBytes);
MMRESULT waveInAddBuffer(HWAVEIN handle, WAVEHDR* header, UINT headerBytes);
MMRESULT waveInStart(HWAVEIN handle);
MMRESULT waveInStop(HWAVEIN handle);
MMRESULT waveInReset(HWAVEIN handle);
MMRESULT waveInClose(HWAVEIN handle);
const SampleHistory* waveInHistory(HWAVEIN handle);
std::optional<std::uint64_t> waveInHistoryIndex(HWAVEIN handle, const WAVEHDR* header);
