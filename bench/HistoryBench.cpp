// What keeping every sample costs: the history's own appends and copies,
// and the hand-off of a server packet with and without the history beside
// the buffer's share, next to the 5.8 ms a 256-sample block lasts at
// 44100/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/wavein/SampleHandoff.h"
#include "platform/wavein/SampleHistory.h"

namespace {

constexpr std::size_t kBlockSamples = 256;

// A block appended to a full ring, the wrap-around included.
void BM_HistoryAppendBlock(benchmark::State& state) {
  SampleHistory history;
  const std::vector<std::int16_t> block(kBlockSamples, 1234);
  for (std::size_t filled = 0; filled < history.Capacity() + 100; filled += block.size()) {
    history.Append(block);
  }
  for (auto _ : state) {
    history.Append(block);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HistoryAppendBlock);

// The newest samples of a full ring, as a long transform takes them.
void BM_HistoryCopyLatest(benchmark::State& state) {
  SampleHistory history;
  std::vector<std::int16_t> samples(history.Capacity() + 1000, 7);
  history.Append(samples);
  std::vector<std::int16_t> out(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(history.CopyLatest(out));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HistoryCopyLatest)->Arg(4096)->Arg(65536);

// One block's worth arriving from the server and collected by the window
// thread, as the service does for every block: with the history kept
// (arg 1) and without (arg 0).
void BM_HandoffBlock(benchmark::State& state) {
  const bool keepHistory = state.range(0) != 0;
  SampleHandoff handoff;
  SampleHistory history;
  std::vector<std::byte> arrived;
  const std::vector<std::byte> packet(2 * kBlockSamples, std::byte{3});
  const SampleHandoff::Grant grant{2 * kBlockSamples, 2 * kBlockSamples, keepHistory};
  handoff.Collect(arrived, history, grant);
  for (auto _ : state) {
    handoff.Append(packet);
    handoff.Collect(arrived, history, grant);
    arrived.clear();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HandoffBlock)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
