// What the device delivered since the last block, as screen-wide parts, so
// that peak hold sees every sample the server sent and not only the blocks
// the one-buffer cycle hands over: the samples between two blocks are
// never in either. The parts tile the history back from a block's end, the
// newest part being the block's last screen (which the caller has as the
// frame it draws), until they hold every sample since the last block's end.
// Owns where it has read to and a part's copy; window thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class SampleHistory;

class UnseenParts {
 public:
  // More than this many parts behind (a second and a half at 44100/s), the
  // window thread was held up for long: the newest are read.
  static constexpr std::size_t kMostParts = 256;

  // Calls `take` with each part of `width` samples before the block's last
  // screen, oldest first, copied out of `history`; the block's samples are
  // [start, end) of the history. True when the history held them; false,
  // calling nothing, when it did not (the caller reads the block alone).
  // After a restart of the history, or the first time, the parts go back
  // to the block's start.
  bool ForEachPart(const SampleHistory& history, std::uint64_t start, std::uint64_t end,
                   std::size_t width, const std::function<void(std::span<std::int16_t>)>& take);
  // The next call reads from its block's start: what came before was not
  // meant to be seen (peak hold was off, or in another mode).
  void Forget() { seenTo_.reset(); }

 private:
  std::optional<std::uint64_t> seenTo_;  // the history index read up to
  std::vector<std::int16_t> part_;
};
