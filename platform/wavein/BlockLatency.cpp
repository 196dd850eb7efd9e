/*
 * Carries a block's arrival time through three stages, handed over, drawn and painted, each
 * copying the stamp of the one before, so a frame is measured against the block it really shows.
 * Shown ends the chain and reports each newly painted stamp once. Nothing here locks, so these
 * calls must stay on one thread.
 */
#include "platform/wavein/BlockLatency.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

BlockLatency& BlockLatency::Program() {
  static BlockLatency probe = [] {
    BlockLatency made;
    const char* path = std::getenv("TARVISK_LATENCY_LOG");
    if (!path) return made;
    made.log_.reset(std::fopen(path, "w"));
    if (!made.log_) {
      std::fprintf(stderr, "ombrel: cannot write the latency log %s: %s\n", path,
                   std::strerror(errno));
      return made;
    }
    // A line at a time, so a run that is killed keeps what it measured.
    std::setvbuf(made.log_.get(), nullptr, _IOLBF, 0);
    return made;
  }();
  return probe;
}

void BlockLatency::BlockReturned(Clock::time_point filled) {
  returned_ = filled;
  ++blocks_;
}

void BlockLatency::PictureDrawn(Clock::time_point now) {
  // Later drawing for the same block must not move its handling time.
  if (drawnFilled_ == returned_) return;
  drawnFilled_ = returned_;
  handledAt_ = now;
}

void BlockLatency::Painted() {
  paintedFilled_ = drawnFilled_;
  paintedHandledAt_ = handledAt_;
}

std::optional<BlockLatency::Frame> BlockLatency::Shown(Clock::time_point now) {
  if (paintedFilled_ == Clock::time_point{} || paintedFilled_ == shownFilled_) return std::nullopt;
  shownFilled_ = paintedFilled_;
  using std::chrono::duration_cast;
  using std::chrono::microseconds;
  // Blocks filled at 10 and 20 ms, then drawn, painted and shown at 35 ms, give 15 ms and a count
  // of 2.
  const Frame frame{duration_cast<microseconds>(now - paintedFilled_),
                    duration_cast<microseconds>(now - paintedHandledAt_), blocks_};
  blocks_ = 0;
  return frame;
}

void BlockLatency::LogShown(Clock::time_point now) {
  const auto frame = Shown(now);
  if (!frame || !log_) return;
  std::fprintf(log_.get(), "%lld %lld %d\n", static_cast<long long>(frame->sinceFilled.count()),
               static_cast<long long>(frame->sinceHandled.count()), frame->blocks);
}
