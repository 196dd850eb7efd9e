// The PulseAudio wave input service: the window-thread half of the capture.
#include "platform/wavein/PulseWaveIn.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "platform/wavein/BlockLatency.h"
#include "platform/wavein/WaveInQueue.h"

Q_LOGGING_CATEGORY(lcWaveIn, "tarvisk.wavein")

namespace {

// How long a call may wait for the server before it reports failure: a
// frozen server costs this much, never a hang. A live server answers in
// milliseconds, but on a loaded machine PipeWire now and then took longer
// than 0.8 s to list its sources or make a stream.
constexpr long kServerTimeoutMs = 2000;
// At most one warning of a kind per device in this period.
constexpr auto kLogInterval = std::chrono::seconds(5);
// After an uncork, pulseaudio now and then first sends a few dozen samples
// recorded as the cork took effect, which the flush before the uncork did
// not drop, then the fresh ones: the new history begins after this many,
// well past any such tail (23 ms at 44100/s).
constexpr std::size_t kStaleAfterUncork = 1024;
// A started stream that sends nothing for this long has lost its source.
// PipeWire keeps a stream whose last source went away, linked to nothing,
// and tells the client nothing at all; a server that froze looks the same.
// A healthy stream sends every few milliseconds, and a 256-sample block
// takes 43 ms at the slowest rate. A suspended source is silent too, but
// the server says so, and it comes back: its silence is not counted.
constexpr auto kSilenceLimit = std::chrono::seconds(3);
// A frame may follow the one before by this much less than the period:
// less than the screen control lets a repaint come early (2 ms), with room
// for the time the window takes over a block.
constexpr std::chrono::microseconds kFrameEarly(1000);
// How often started devices are checked for silence, and for being left
// without a buffer (then corked).
constexpr int kCheckIntervalMs = 250;

QEvent::Type WakeEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

}  // namespace

struct PulseWaveInService::Device {
  Device(HWAVEIN handle, HWND window) : queue(handle, window) {}

  // The stream index just past the history's newest sample.
  std::uint64_t StreamEnd() const { return handoff.HistoryStart() + history.Total(); }
  // Samples the history holds that the head buffer may take.
  std::size_t Recorded() const {
    const std::uint64_t end = StreamEnd();
    const std::uint64_t from = std::max(headFrom, end - history.Size());
    return end > from ? static_cast<std::size_t>(end - from) : 0;
  }

  WaveInQueue queue;
  SampleHandoff handoff;
  SampleHistory history;
  std::vector<std::int16_t> samples;  // a buffer's, on their way from the history
  std::uint64_t headFrom = 0;  // stream index of the head buffer's first sample at the earliest
  bool headQueued = false;     // since the last delivery: it takes samples from then on
  std::chrono::steady_clock::time_point nextFrame{};  // no buffer goes back at a frame before
  QTimer frame;  // runs until the next frame, then hands back what is due
  bool started = false;
  bool corked = false;
  bool uncorked = false;  // since the last delivery
  bool addedSinceCheck = false;
  bool emptyAtCheck = false;      // no buffer queued at the last check
  bool suspended = false;         // as last logged
  std::uint64_t arrivedSeen = 0;  // the handoff's count at the last check
  std::chrono::steady_clock::time_point lastArrival{};
  std::uint64_t lossesLogged = 0;
  std::chrono::steady_clock::time_point lastLossLog{};
  // Last, so it goes first: its callbacks stop before the handoff goes.
  std::unique_ptr<PulseCaptureStream> stream;
};

// Lives on the window thread and turns the loop thread's wake-ups into
// deliveries there.
class PulseWaveInService::Receiver final : public QObject {
 public:
  explicit Receiver(PulseWaveInService& service) : service_(service) {}
  bool event(QEvent* event) override {
    // Pairs with the release in the wake-up: Qt hands a posted event over
    // through locks of its own that ThreadSanitizer cannot see (QtCore is not
    // instrumented), and without this edge every wake-up event made on the
    // loop thread would show up as a false race, burying real ones.
    service_.wakeUpsPosted_.load(std::memory_order_acquire);
    if (event->type() != WakeEventType()) return QObject::event(event);
    service_.DeliverAll();
    return true;
  }

 private:
  PulseWaveInService& service_;
};

PulseWaveInService::PulseWaveInService()
    : receiver_(std::make_unique<Receiver>(*this)), check_(new QTimer(receiver_.get())) {
  check_->setInterval(kCheckIntervalMs);
  QObject::connect(check_, &QTimer::timeout, receiver_.get(), [this] { CheckDevices(); });
}

PulseWaveInService::~PulseWaveInService() = default;

PulseWaveInService::Device* PulseWaveInService::Find(HWAVEIN handle) {
  const auto found = devices_.find(handle);
  return found == devices_.end() ? nullptr : found->second.get();
}

std::shared_ptr<PulseConnection> PulseWaveInService::Connection(pa_usec_t deadline) {
  // A connection that broke stays with the devices still holding it; new
  // calls get a fresh one.
  if (!connection_ || !connection_->Ready()) connection_ = PulseConnection::Connect(deadline);
  return connection_;
}

UINT PulseWaveInService::GetNumDevs() {
  const pa_usec_t deadline = pulse::DeadlineIn(kServerTimeoutMs);
  const auto connection = Connection(deadline);
  if (!connection) {
    qCInfo(lcWaveIn) << "no sound server reachable";
    return 0;
  }
  const auto sources = connection->Sources(deadline);
  if (!sources) {
    qCWarning(lcWaveIn) << "the sound server did not list its sources in time";
    connection_.reset();
    return 0;
  }
  return static_cast<UINT>(sources->size());
}

std::vector<SourceInfo> PulseWaveInService::List() {
  const pa_usec_t deadline = pulse::DeadlineIn(kServerTimeoutMs);
  const auto connection = Connection(deadline);
  if (!connection) return {};
  auto sources = connection->Sources(deadline);
  if (!sources) {
    connection_.reset();
    return {};
  }
  return std::move(*sources);
}

MMRESULT PulseWaveInService::Open(HWAVEIN* handle, UINT deviceId, const WAVEFORMATEX* format,
                                  HWND window, std::uintptr_t, DWORD flags) {
  if (!handle) return MMSYSERR_INVALPARAM;
  *handle = 0;
  if (!format || !window || (flags & CALLBACK_WINDOW) == 0) return MMSYSERR_INVALPARAM;
  if (!WaveInFormatSupported(*format)) return WAVERR_BADFORMAT;

  const pa_usec_t deadline = pulse::DeadlineIn(kServerTimeoutMs);
  const auto connection = Connection(deadline);
  if (!connection) return MMSYSERR_NODRIVER;
  std::string sourceName;  // empty: the server's default source
  if (deviceId != 0 || !chosen_.empty()) {
    const auto sources = connection->Sources(deadline);
    if (!sources) {
      connection_.reset();
      return MMSYSERR_NODRIVER;
    }
    if (deviceId != 0) {
      if (deviceId >= sources->size()) return MMSYSERR_BADDEVICEID;
      sourceName = (*sources)[deviceId].name;
    } else if (std::ranges::any_of(
                   *sources, [&](const SourceInfo& source) { return source.name == chosen_; })) {
      sourceName = chosen_;
    } else {
      // Unplugged, say; it is used again once it is back.
      qCWarning(lcWaveIn) << "the chosen source" << QString::fromStdString(chosen_)
                          << "is gone; recording from the default source";
    }
  }

  const HWAVEIN opened = NewWaveInHandle();
  auto device = std::make_unique<Device>(opened, window);
  device->frame.setSingleShot(true);
  device->frame.setTimerType(Qt::PreciseTimer);
  QObject::connect(&device->frame, &QTimer::timeout, receiver_.get(),
                   [this, ready = device.get()] { Deliver(*ready); });
  device->stream = PulseCaptureStream::Open(
      connection, sourceName.empty() ? nullptr : sourceName.c_str(), format->nSamplesPerSec,
      device->handoff, [this] { PostWake(); }, deadline);
  if (!device->stream) {
    qCWarning(lcWaveIn) << "the sound server refused a capture stream at" << format->nSamplesPerSec
                        << "samples/s";
    connection_.reset();  // reconnect next time rather than trust it
    return MMSYSERR_NODRIVER;
  }
  devices_.emplace(opened, std::move(device));
  *handle = opened;
  return MMSYSERR_NOERROR;
}

MMRESULT PulseWaveInService::PrepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) {
  Device* device = Find(handle);
  return device ? device->queue.Prepare(header, headerBytes) : MMSYSERR_INVALHANDLE;
}

MMRESULT PulseWaveInService::UnprepareHeader(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) {
  Device* device = Find(handle);
  return device ? device->queue.Unprepare(header, headerBytes) : MMSYSERR_INVALHANDLE;
}

MMRESULT PulseWaveInService::AddBuffer(HWAVEIN handle, WAVEHDR* header, UINT headerBytes) {
  Device* device = Find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  // Filled from the history: whole samples, no more than it holds. (An
  // empty one is the queue's to refuse.)
  if (header && headerBytes >= sizeof(WAVEHDR) && header->dwBufferLength != 0 &&
      (header->dwBufferLength < sizeof(std::int16_t) ||
       header->dwBufferLength / sizeof(std::int16_t) > SampleHistory::kCapacity)) {
    return MMSYSERR_INVALPARAM;
  }
  const bool head = device->queue.Empty();
  const MMRESULT result = device->queue.Add(header, headerBytes);
  if (result != MMSYSERR_NOERROR) return result;
  device->headQueued = device->headQueued || head;
  device->addedSinceCheck = true;
  if (device->corked) {
    device->corked = false;
    device->uncorked = true;
    device->stream->Cork(false);
    if (device->started) Watch(*device);
  }
  device->stream->FitFragment(static_cast<std::uint32_t>(device->queue.HeadBytes()));
  Deliver(*device);  // grants the room
  return result;
}

MMRESULT PulseWaveInService::Start(HWAVEIN handle) {
  Device* device = Find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  device->started = true;
  Watch(*device);
  Deliver(*device);
  return MMSYSERR_NOERROR;
}

MMRESULT PulseWaveInService::Stop(HWAVEIN handle) {
  Device* device = Find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  device->started = false;
  Deliver(*device, true);  // keeps what came while input ran, takes no more
  return MMSYSERR_NOERROR;
}

MMRESULT PulseWaveInService::Reset(HWAVEIN handle) {
  Device* device = Find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  device->started = false;
  Deliver(*device, true);
  device->queue.ReturnAll();
  return MMSYSERR_NOERROR;
}

MMRESULT PulseWaveInService::Close(HWAVEIN handle) {
  Device* device = Find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!device->queue.Empty()) return WAVERR_STILLPLAYING;
  devices_.erase(handle);
  return MMSYSERR_NOERROR;
}

const SampleHistory* PulseWaveInService::History(HWAVEIN handle) {
  const Device* device = Find(handle);
  return device ? &device->history : nullptr;
}

std::optional<std::uint64_t> PulseWaveInService::HistoryIndex(HWAVEIN handle,
                                                              const WAVEHDR* header) {
  const Device* device = Find(handle);
  return device ? device->queue.HistoryIndex(header, device->handoff.HistoryStart()) : std::nullopt;
}

std::optional<PulseCaptureStream::Timing> PulseWaveInService::StreamTiming(HWAVEIN handle) {
  Device* device = Find(handle);
  if (!device) return std::nullopt;
  return device->stream->CurrentTiming();
}

void PulseWaveInService::PostWake() {
  auto* event = new QEvent(WakeEventType());
  wakeUpsPosted_.fetch_add(1, std::memory_order_release);
  QCoreApplication::postEvent(receiver_.get(), event);
}

void PulseWaveInService::Deliver(Device& device, bool stopping) {
  // The history takes every sample while input runs; a corked stream sends
  // none, and what it sends after is not joined to what came before.
  device.handoff.Collect(device.history,
                         {.keepHistory = device.started && !device.corked,
                          .skipAtRestart = std::exchange(device.uncorked, false) ? kStaleAfterUncork
                                                                                 : std::size_t{0}});
  if (std::exchange(device.headQueued, false)) device.headFrom = device.StreamEnd();
  HandBack(device, stopping);
  ReportStream(device);
  SampleHandoff::Block block;
  if (device.started && !device.queue.Empty()) {
    // While the frame's timer runs, it takes the block; a block still
    // incomplete when the frame came wakes the window thread as it completes.
    const auto due =
        device.frame.isActive() ? SampleHandoff::Clock::time_point::max() : device.nextFrame;
    block = {device.queue.HeadBytes() / sizeof(std::int16_t), device.Recorded(), due};
  }
  if (device.handoff.AwaitBlock(block)) PostWake();
}

void PulseWaveInService::HandBack(Device& device, bool stopping) {
  const auto now = std::chrono::steady_clock::now();
  if (device.queue.Empty() || (!stopping && now < device.nextFrame)) return;
  const std::size_t recorded = device.Recorded();
  WaveInQueue::Whole whole = device.queue.WholeBuffers(recorded);
  const bool full = whole.buffers > 0;
  if (!full) {
    if (!stopping || recorded == 0) return;
    whole = {1, recorded};  // the head, with what it recorded
  }
  // The newest samples recorded, each buffer's run after the one before.
  const std::uint64_t end = device.StreamEnd();
  std::uint64_t first = end - whole.samples;
  for (std::size_t i = 0; i < whole.buffers; ++i) {
    device.samples.resize(full ? device.queue.HeadBytes() / sizeof(std::int16_t) : whole.samples);
    device.history.CopyFrom(first - device.handoff.HistoryStart(), device.samples);
    device.queue.ReturnHead(std::as_bytes(std::span(device.samples)), first);
    if (full && BlockLatency::On()) {
      BlockLatency::Program().BlockReturned(device.handoff.NewestArrival());
    }
    first += device.samples.size();
  }
  device.headFrom = end;
  // The frames keep a schedule of one a period, so one that came late (a
  // busy window thread, a block completed after its frame) delays none
  // after it; but one never follows the last sooner than a period less
  // kFrameEarly.
  if (full) {
    device.nextFrame = std::max(device.nextFrame + kFramePeriod, now + kFramePeriod - kFrameEarly);
    // Rounded up, so that the frame is due when it fires.
    device.frame.start(std::chrono::ceil<std::chrono::milliseconds>(device.nextFrame - now));
  }
}

void PulseWaveInService::ReportStream(Device& device) {
  const SampleHandoff::Report report = device.handoff.Counters();
  if (report.suspended != device.suspended) {
    device.suspended = report.suspended;
    qCInfo(lcWaveIn) << (report.suspended ? "the sound server suspended the source; capture waits"
                                          : "the sound server resumed the source");
  }
  if (report.failed && !device.queue.Lost()) {
    qCWarning(lcWaveIn) << "capture stream lost; the device returns no more blocks";
    device.queue.AnnounceLoss();
  }
  const auto now = std::chrono::steady_clock::now();
  if (report.losses > device.lossesLogged && now - device.lastLossLog >= kLogInterval) {
    qCWarning(lcWaveIn) << "the sound server dropped samples" << report.losses - device.lossesLogged
                        << "times";
    device.lossesLogged = report.losses;
    device.lastLossLog = now;
  }
}

void PulseWaveInService::DeliverAll() {
  for (auto& [handle, device] : devices_) Deliver(*device);
}

void PulseWaveInService::Watch(Device& device) {
  device.arrivedSeen = device.handoff.Counters().arrivedBytes;
  device.lastArrival = std::chrono::steady_clock::now();
  if (!check_->isActive()) check_->start();
}

void PulseWaveInService::CheckDevices() {
  const auto now = std::chrono::steady_clock::now();
  bool anyWatched = false;
  for (auto& [handle, device] : devices_) {
    if (!device->started || device->corked || device->queue.Lost()) continue;
    const bool empty = device->queue.Empty();
    const bool leftEmpty = empty && device->emptyAtCheck && !device->addedSinceCheck;
    device->emptyAtCheck = empty;
    if (leftEmpty) {
      // Left without a buffer for a whole period, as the capture cycle
      // leaves it after Stop: the server stops recording for it, so the
      // source may go to sleep and no one sees it in use. The next buffer
      // records again. (Empty at one check only, it may be a window thread
      // that was busy for a while and has its buffer's notification still
      // to handle.)
      device->corked = true;
      device->stream->Cork(true);
      Deliver(*device);  // the history takes no more
      continue;
    }
    device->addedSinceCheck = false;
    anyWatched = true;
    const SampleHandoff::Report report = device->handoff.Counters();
    if (report.suspended) {
      device->lastArrival = now;
      continue;
    }
    const std::uint64_t arrived = report.arrivedBytes;
    if (arrived != device->arrivedSeen) {
      device->arrivedSeen = arrived;
      device->lastArrival = now;
    } else if (now - device->lastArrival >= kSilenceLimit) {
      qCWarning(lcWaveIn) << "the sound server sent nothing for"
                          << std::chrono::duration_cast<std::chrono::seconds>(kSilenceLimit).count()
                          << "s; the source is taken for lost";
      device->queue.AnnounceLoss();
    }
  }
  if (!anyWatched) check_->stop();
}
