// The scripted wave input service.
#include "tests/support/ScriptedWaveIn.h"

// Installs itself as the current wave input service, so it must exist before the code under test
// makes its calls.
ScriptedWaveIn::ScriptedWaveIn() { SetWaveInService(this); }

ScriptedWaveIn::~ScriptedWaveIn() {
  // Withdraws only itself: if another service has been installed since, that one stays.
  if (&CurrentWaveInService() == this) SetWaveInService(nullptr);
}

// Names in call order, refused calls and GetNumDevs included.
std::vector<std::string> ScriptedWaveIn::Ops() const {
  std::vector<std::string> ops;
  ops.reserve(calls_.size());
  for (const Call& call : calls_) ops.push_back(call.op);
  return ops;
}

// Null for a handle never opened or already closed, which the calls below turn into
// MMSYSERR_INVALHANDLE. The pointer holds until Close erases the device.
ScriptedWaveIn::Device* ScriptedWaveIn::Find(HWAVEIN handle) {
  const auto found = devices_.find(handle);
  return found == devices_.end() ? nullptr : &found->second;
}

const ScriptedWaveIn::Device* ScriptedWaveIn::Find(HWAVEIN handle) const {
  const auto found = devices_.find(handle);
  return found == devices_.end() ? nullptr : &found->second;
}

// Logs the call and hands the result back, so callers can return it directly. The result is an
// argument, so the queue has already acted when the entry is added.
MMRESULT ScriptedWaveIn::Record(const char* op, HWAVEIN handle, const WAVEHDR* header,
                                MMRESULT result) {
  calls_.push_back(Call{op, handle, header, result});
  return result;
}

// The last handle in the map's order, or 0 when none is open; Find(0) then yields no device, and
// the scripted events return false.
HWAVEIN ScriptedWaveIn::OpenHandle() const {
  return devices_.empty() ? 0 : devices_.rbegin()->first;
}

bool ScriptedWaveIn::Started(HWAVEIN handle) const {
  const Device* device = Find(handle);
  return device && device->started;
}

std::size_t ScriptedWaveIn::QueuedCount(HWAVEIN handle) const {
  const Device* device = Find(handle);
  return device ? device->queue.QueuedCount() : 0;
}

// Appends to the history and returns the index of the first new sample: with nextIndex at 300, 100
// samples return 300 and leave 400.
std::uint64_t ScriptedWaveIn::Device::Record(std::span<const std::int16_t> samples) {
  history.Append(samples);
  const std::uint64_t first = nextIndex;
  nextIndex += samples.size();
  return first;
}

bool ScriptedWaveIn::CompleteBuffer(std::span<const std::int16_t> samples) {
  Device* device = Find(OpenHandle());
  // Refused before anything is recorded, so a false return leaves history and indices as they
  // were.
  if (!device || !device->started || device->queue.Empty() || device->queue.Lost()) return false;
  // Record runs first, as an argument, so the samples are in the history by the time the buffer
  // goes back with their starting index.
  device->queue.ReturnHead(std::as_bytes(samples), device->Record(samples));
  return true;
}

// Advances the index without returning a buffer, and needs none queued. After a buffer of 100
// samples at index 0 and 50 samples here, the next buffer starts at 150, which shows as a gap
// between the two.
bool ScriptedWaveIn::RecordBetweenBuffers(std::span<const std::int16_t> samples) {
  Device* device = Find(OpenHandle());
  if (!device || !device->started || device->queue.Lost()) return false;
  device->Record(samples);
  return true;
}

// Points into the device, so it is valid only until that handle is closed.
const SampleHistory* ScriptedWaveIn::History(HWAVEIN handle) {
  const Device* device = Find(handle);
  return device ? &device->history : nullptr;
}

std::optional<std::uint64_t> ScriptedWaveIn::HistoryIndex(HWAVEIN handle, const WAVEHDR* header) {
  const Device* device = Find(handle);
  return device ? device->queue.HistoryIndex(header, device->historyStart) : std::nullopt;
}

// Needs an open device but not a started one.
bool ScriptedWaveIn::FailStream() {
  Device* device = Find(OpenHandle());
  if (!device) return false;
  device->queue.AnnounceLoss();
  return true;
}

UINT ScriptedWaveIn::GetNumDevs() {
  // The device count goes into the log entry's result field.
  calls_.push_back(Call{"GetNumDevs", 0, nullptr, deviceCount_});
  return deviceCount_;
}

MMRESULT ScriptedWaveIn::Open(HWAVEIN* handle, UINT deviceId, const WAVEFORMATEX* format,
                              HWND window, std::uintptr_t, DWORD flags) {
  // Noted before any check, so a refused attempt can be examined too.
  if (format) lastFormat_ = *format;
  lastWindow_ = window;
  lastSource_ = chosen_;
  if (!handle) return Record("Open", 0, nullptr, MMSYSERR_INVALPARAM);
  *handle = 0;
  MMRESULT result = MMSYSERR_NOERROR;
  // The first failing check decides. With no devices, id 0 gives MMSYSERR_NODRIVER; with two, id 2
  // gives MMSYSERR_BADDEVICEID. The scripted openResult_ comes last, so it shows only for a
  // request that would otherwise succeed.
  if (!format || !window || (flags & CALLBACK_WINDOW) == 0) {
    result = MMSYSERR_INVALPARAM;
  } else if (deviceId >= deviceCount_) {
    result = deviceCount_ == 0 ? MMSYSERR_NODRIVER : MMSYSERR_BADDEVICEID;
  } else if (!WaveInFormatSupported(*format)) {
    result = WAVERR_BADFORMAT;
  } else if (openResult_ != MMSYSERR_NOERROR) {
    result = openResult_;
  }
  // On failure no device is created and the caller's handle stays 0.
  if (result == MMSYSERR_NOERROR) {
    *handle = NewWaveInHandle();
    devices_.try_emplace(*handle, *handle, window);
  }
  return Record("Open", *handle, nullptr, result);
}

MMRESULT ScriptedWaveIn::PrepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) {
  Device* device = Find(handle);
  return Record("PrepareHeader", handle, header,
                device ? device->queue.Prepare(header, headerBytes) : MMSYSERR_INVALHANDLE);
}

MMRESULT ScriptedWaveIn::UnprepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) {
  Device* device = Find(handle);
  return Record("UnprepareHeader", handle, header,
                device ? device->queue.Unprepare(header, headerBytes) : MMSYSERR_INVALHANDLE);
}

MMRESULT ScriptedWaveIn::AddBuffer(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) {
  Device* device = Find(handle);
  MMRESULT result = MMSYSERR_INVALHANDLE;
  if (device) {
    // A scripted failure bypasses the queue, so the header is not added. An unknown handle is
    // reported ahead of it.
    result = addBufferResult_ != MMSYSERR_NOERROR ? addBufferResult_
                                                  : device->queue.Add(header, headerBytes);
  }
  return Record("AddBuffer", handle, header, result);
}

MMRESULT ScriptedWaveIn::Start(HWAVEIN handle) {
  Device* device = Find(handle);
  // Starting a running device succeeds but leaves its history alone. After a stop at nextIndex
  // 400, historyStart becomes 400: indices carry on and never return to 0 while the handle is
  // open.
  if (device && !device->started) {
    // Input resumes after a stretch without: never joined to what came before.
    device->started = true;
    device->history.Restart();
    device->historyStart = device->nextIndex;
  }
  return Record("Start", handle, nullptr, device ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE);
}

// No buffer is ever partly filled here, so a stop leaves every buffer queued.
MMRESULT ScriptedWaveIn::Stop(HWAVEIN handle) {
  Device* device = Find(handle);
  // Only the flag changes, so a later Start goes on with the same queue.
  if (device) device->started = false;
  return Record("Stop", handle, nullptr, device ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE);
}

MMRESULT ScriptedWaveIn::Reset(HWAVEIN handle) {
  Device* device = Find(handle);
  if (device) {
    device->started = false;
    // Gives back every queued buffer, which is what lets a following Close succeed.
    device->queue.ReturnAll();
  }
  return Record("Reset", handle, nullptr, device ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE);
}

MMRESULT ScriptedWaveIn::Close(HWAVEIN handle) {
  Device* device = Find(handle);
  MMRESULT result = MMSYSERR_INVALHANDLE;
  if (device) {
    // With buffers still queued the close is refused and the handle stays open and usable; the
    // usual order is Reset, then Close.
    result = device->queue.Empty() ? MMSYSERR_NOERROR : WAVERR_STILLPLAYING;
    if (result == MMSYSERR_NOERROR) devices_.erase(handle);
  }
  return Record("Close", handle, nullptr, result);
}
