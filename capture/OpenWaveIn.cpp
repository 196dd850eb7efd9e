// Opening the capture device: device 0, mono 16-bit PCM at the rate of the
// chosen time base, with its one block buffer queued and input not started.
// Every call first closes what the previous call opened and replaces the
// memory blocks it made; each failure finishes its releases before it tells
// the user, because the message box runs an event loop of its own in which
// the block handler may run.
#include <QString>

#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "capture/SpectrumWorkMemory.h"
#include "platform/wavein/GlobalMemory.h"
#include "platform/wavein/WaveIn.h"
#include "platform/widgets/Application.h"

namespace {

constexpr std::uint32_t kBlockFlags = GMEM_MOVEABLE | GMEM_DDESHARE;
constexpr UINT kHeaderBytes = sizeof(WAVEHDR);

void ShowError(const char* text, const char* caption) {
  Application->MessageBox(QString::fromUtf8(text), QString::fromUtf8(caption), MB_ICONERROR);
}

// Tells the user, once the open has finished, that spectrum mode has no work
// array; the open itself goes on, since the oscilloscope does not need it.
class WorkArrayReport {
 public:
  ~WorkArrayReport() {
    if (missing) ShowError("Out of memory for the spectrum.", "Error");
  }
  bool missing = false;
};

}  // namespace

void TMainForm::OpenWaveIn() {
  WorkArrayReport workReport;

  Channels = 1;
  SampleRate = RateTable[static_cast<std::size_t>(TrackBar2->value())];
  BitsPerSample = 16;
  BlockBytes = ScreenWidth * BitsPerSample / 8;
  // The trigger searches one contiguous capture, so it takes two screens'
  // worth in one buffer: blocks are snapshots and cannot be joined.
  if (RequestedTrigger == 1) BlockBytes *= 2;

  ReleaseSpectrumWork(SpectrumWork);
  SpectrumWork = AllocateSpectrumWork(static_cast<std::size_t>(4 * ScreenWidth + 1));
  workReport.missing = SpectrumWork == nullptr;

  waveInReset(WaveIn);
  if (WaveHeader) waveInUnprepareHeader(WaveIn, WaveHeader, kHeaderBytes);
  waveInClose(WaveIn);
  // The next device's history starts afresh, and a single shot is armed at
  // its start.
  scope_.Restart();

  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(Channels);
  format.nSamplesPerSec = SampleRate;
  format.nBlockAlign = static_cast<WORD>(Channels * BitsPerSample / 8);
  format.nAvgBytesPerSec = format.nBlockAlign * SampleRate;
  format.wBitsPerSample = static_cast<WORD>(BitsPerSample);
  format.cbSize = 0;

  if (waveInGetNumDevs() == 0) {
    ShowError("No WAVE devices present.", "Ошибка");
    return;
  }

  // A failed open leaves WaveIn naming no device; it shows when the buffer
  // cannot be queued below.
  waveInOpen(&WaveIn, 0, &format, NotifyWindow, 0, CALLBACK_WINDOW);

  ReleaseBlock(DataHandle, SampleData);
  DataHandle = GlobalAlloc(kBlockFlags, static_cast<std::size_t>(BlockBytes));
  if (!DataHandle) {
    ShowError("Out of memory for the waveform data.", "Error");
    return;
  }
  SampleData = static_cast<std::int16_t*>(GlobalLock(DataHandle));
  if (!SampleData) {
    ReleaseBlock(DataHandle, SampleData);
    return;
  }

  ReleaseBlock(HeaderHandle, WaveHeader);
  HeaderHandle = GlobalAlloc(kBlockFlags, kHeaderBytes);
  if (!HeaderHandle) {
    ReleaseBlock(DataHandle, SampleData);
    ShowError("Not enough memory for header.", "Error");
    return;
  }
  WaveHeader = static_cast<WAVEHDR*>(GlobalLock(HeaderHandle));
  if (!WaveHeader) {
    // The header block stays allocated, unlocked, until the next open.
    ReleaseBlock(DataHandle, SampleData);
    return;
  }

  WaveHeader->lpData = reinterpret_cast<char*>(SampleData);
  WaveHeader->dwBufferLength = static_cast<DWORD>(BlockBytes);
  WaveHeader->dwFlags = 0;
  WaveHeader->dwLoops = 0;
  waveInPrepareHeader(WaveIn, WaveHeader, kHeaderBytes);

  QueueResult = waveInAddBuffer(WaveIn, WaveHeader, kHeaderBytes);
  if (QueueResult == MMSYSERR_NOERROR) return;

  waveInUnprepareHeader(WaveIn, WaveHeader, kHeaderBytes);
  ReleaseBlock(DataHandle, SampleData);
  waveInClose(WaveIn);
  ShowError("Failed to read block from device.", "Ошибка");
}

void TMainForm::ReleaseDevice() {
  if (deviceReleased_) return;
  deviceReleased_ = true;
  waveInReset(WaveIn);
  waveInStop(WaveIn);
  waveInClose(WaveIn);
}
