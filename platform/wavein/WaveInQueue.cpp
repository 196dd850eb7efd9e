// Queue rules common to every wave input service.
#include "platform/wavein/WaveInQueue.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/wavein/Message.h"

// Takes each buffer through one cycle: Prepare registers the header, Add puts it at the tail, and
// ReturnHead fills the front one and posts its message, after which it may be added again.
// Membership in queue_ and prepared_ decides what is allowed, since the program can write the
// header's flags too. A returned buffer's stream index is kept until the header is queued again or
// unprepared. Handles come from one atomic counter, incremented before use, so the first is 1.
HWAVEIN NewWaveInHandle() {
  static std::atomic<HWAVEIN> last{0};
  return ++last;
}

bool WaveInFormatSupported(const WAVEFORMATEX& format) {
  constexpr DWORD kMaxSampleRateHz = 384000;
  // The derived fields must agree with the rate: 44100 needs 88200 bytes per second. The rate
  // limit is tested first, so the product stays within 32 bits.
  return format.wFormatTag == WAVE_FORMAT_PCM && format.nChannels == 1 &&
         format.wBitsPerSample == 16 && format.nBlockAlign == 2 && format.nSamplesPerSec > 0 &&
         format.nSamplesPerSec <= kMaxSampleRateHz &&
         format.nAvgBytesPerSec == format.nSamplesPerSec * format.nBlockAlign;
}

namespace {

bool Queued(const std::deque<WAVEHDR*>& queue, const WAVEHDR* header) {
  return std::ranges::find(queue, header) != queue.end();
}

}  // namespace

MMRESULT WaveInQueue::Prepare(WAVEHDR* header, UINT headerBytes) {
  if (!header || headerBytes < sizeof(WAVEHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
  if (Queued(queue_, header)) return WAVERR_STILLPLAYING;
  // Preparing a header twice does no harm, as the set holds it once.
  prepared_.insert(header);
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WaveInQueue::Unprepare(WAVEHDR* header, UINT headerBytes) {
  if (!header || headerBytes < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  if (Queued(queue_, header)) return WAVERR_STILLPLAYING;
  prepared_.erase(header);
  // The map is keyed by address, so an entry left behind could be taken for that of a later header
  // at the same place.
  streamIndices_.erase(header);
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WaveInQueue::Add(WAVEHDR* header, UINT headerBytes) {
  if (!header || headerBytes < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  if (Queued(queue_, header)) return WAVERR_STILLPLAYING;
  // Prepared on this device, and not unprepared behind our back by a rewrite
  // of its flags.
  if (!prepared_.contains(header) || !(header->dwFlags & WHDR_PREPARED)) {
    return WAVERR_UNPREPARED;
  }
  if (!header->lpData || header->dwBufferLength == 0) return MMSYSERR_INVALPARAM;
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  header->dwBytesRecorded = 0;
  // The old index belongs to samples this round will replace.
  streamIndices_.erase(header);
  queue_.push_back(header);
  return MMSYSERR_NOERROR;
}

std::size_t WaveInQueue::HeadBytes() const {
  return queue_.empty() ? 0 : queue_.front()->dwBufferLength;
}

WaveInQueue::Whole WaveInQueue::WholeBuffers(std::size_t samples) const {
  Whole whole;
  for (const WAVEHDR* header : queue_) {
    const std::size_t holds = header->dwBufferLength / sizeof(std::int16_t);
    // whole.samples never passes `samples`, so the difference cannot wrap. The count stops at the
    // first buffer that does not fit, since buffers go back in order: with room for 500, 500 and
    // 200 samples, 800 give one buffer and 500 samples, though the third would fit the rest.
    if (samples - whole.samples < holds) break;
    ++whole.buffers;
    whole.samples += holds;
  }
  return whole;
}

void WaveInQueue::ReturnHead(std::span<const std::byte> samples, std::uint64_t streamIndex) {
  if (queue_.empty()) return;
  WAVEHDR* header = queue_.front();
  queue_.pop_front();
  const std::size_t bytes = std::min<std::size_t>(samples.size(), header->dwBufferLength);
  // An empty span may have a null data pointer, which memcpy must not be given even for 0 bytes.
  if (bytes != 0) std::memcpy(header->lpData, samples.data(), bytes);
  header->dwBytesRecorded = static_cast<DWORD>(bytes);
  // An empty buffer gets no entry, so HistoryIndex has nothing to report for it.
  if (bytes != 0) streamIndices_[header] = streamIndex;
  header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  // Posted last, when the header is final and off the queue, so the receiver may add it again at
  // once. The message carries only the address, so the header must still exist when it is handled.
  PostMessageTo(window_,
                TMessage{MM_WIM_DATA, handle_, reinterpret_cast<std::intptr_t>(header), 0});
}

// Each call takes one buffer off, so the loop ends; the index 0 is not stored, as no samples come
// with it.
void WaveInQueue::ReturnAll() {
  while (!queue_.empty()) ReturnHead({}, 0);
}

std::optional<std::uint64_t> WaveInQueue::HistoryIndex(const WAVEHDR* header,
                                                       std::uint64_t historyStart) const {
  const auto found = streamIndices_.find(header);
  // The comparison also keeps the subtraction from wrapping. With a history that starts at 1000,
  // stream index 1480 gives 480, while 900 gives nothing.
  if (found == streamIndices_.end() || found->second < historyStart) return std::nullopt;
  return found->second - historyStart;
}

void WaveInQueue::AnnounceLoss() {
  // lost_ is never cleared, so the notice goes out once in the queue's lifetime.
  if (lost_) return;
  lost_ = true;
  PostMessageTo(window_, TMessage{WIM_LOST, handle_, 0, 0});
}
