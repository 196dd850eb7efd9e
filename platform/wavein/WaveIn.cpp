// The free wave input functions and the switch between services. Until a
// service is set, a null one stands in: no devices, every call refused.
#include "platform/wavein/WaveIn.h"

namespace {

// Passes every free function on to whichever service CurrentWaveInService() picks at that moment,
// adding no checks of its own. The null service takes the place of a null pointer, so the
// forwarding functions need no test for one. A switch takes effect at the next call, and handles
// opened through the earlier service then go to the new one.
class NullWaveInService final : public WaveInService {
 public:
  UINT GetNumDevs() override { return 0; }
  MMRESULT Open(HWAVEIN* handle, UINT, const WAVEFORMATEX*, HWND, std::uintptr_t, DWORD) override {
    // 0 names no device, so a caller that overlooks the result still holds no usable handle.
    if (handle) *handle = 0;
    return MMSYSERR_NODRIVER;
  }
  // Open gives out no handle, so any handle that arrives here is invalid.
  MMRESULT PrepareHeader(HWAVEIN, WAVEHDR*, UINT) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT UnprepareHeader(HWAVEIN, WAVEHDR*, UINT) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT AddBuffer(HWAVEIN, WAVEHDR*, UINT) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT Start(HWAVEIN) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT Stop(HWAVEIN) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT Reset(HWAVEIN) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT Close(HWAVEIN) override { return MMSYSERR_INVALHANDLE; }
};

NullWaveInService nullService;
WaveInService* currentService = nullptr;

}  // namespace

// The choice is made afresh on each call, so a reference kept across SetWaveInService may still
// mean the old service.
WaveInService& CurrentWaveInService() { return currentService ? *currentService : nullService; }

// Null brings the null service back. Devices open on the old service are not closed here, and a
// service about to be destroyed must be replaced first, or the pointer dangles.
void SetWaveInService(WaveInService* service) { currentService = service; }

UINT waveInGetNumDevs() { return CurrentWaveInService().GetNumDevs(); }

MMRESULT waveInOpen(HWAVEIN* handle, UINT deviceId, const WAVEFORMATEX* format, HWND window,
                    std::uintptr_t instance, DWORD flags) {
  return CurrentWaveInService().Open(handle, deviceId, format, window, instance, flags);
}

MMRESULT waveInPrepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) {
  return CurrentWaveInService().PrepareHeader(handle, header, headerBytes);
}

MMRESULT waveInUnprepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) {
  return CurrentWaveInService().UnprepareHeader(handle, header, headerBytes);
}

MMRESULT waveInAddBuffer(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) {
  return CurrentWaveInService().AddBuffer(handle, header, headerBytes);
}

MMRESULT waveInStart(HWAVEIN handle) { return CurrentWaveInService().Start(handle); }
MMRESULT waveInStop(HWAVEIN handle) { return CurrentWaveInService().Stop(handle); }
MMRESULT waveInReset(HWAVEIN handle) { return CurrentWaveInService().Reset(handle); }
MMRESULT waveInClose(HWAVEIN handle) { return CurrentWaveInService().Close(handle); }

const SampleHistory* waveInHistory(HWAVEIN handle) {
  return CurrentWaveInService().History(handle);
}

// The index counts from the history's last restart, so one kept across a restart no longer names
// the same sample.
std::optional<std::uint64_t> waveInHistoryIndex(HWAVEIN handle, const WAVEHDR* header) {
  return CurrentWaveInService().HistoryIndex(handle, header);
}
