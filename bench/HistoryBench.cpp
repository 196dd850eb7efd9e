// What keeping every sample costs: the history's own appends and copies,
// and the hand-off of the server's packets into it, next to the 5.8 ms a
// 256-sample block lasts at 44100/s.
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

// The packets of the server as they arrive (110 samples, as a sink fed at
// a low latency sends them), collected by the window thread after each one
// (arg 1) or once in seven, about a frame (arg 7), as the service does
// while its blocks wait for the frame.
void BM_HandoffPackets(benchmark::State& state) {
  const auto perCollect = static_cast<std::size_t>(state.range(0));
  SampleHandoff handoff;
  SampleHistory history;
  const std::vector<std::byte> packet(2 * 110, std::byte{3});
  const SampleHandoff::Intake intake{.keepHistory = true};
  handoff.Collect(history, intake);
  const auto now = SampleHandoff::Clock::now();
  for (auto _ : state) {
    for (std::size_t i = 0; i < perCollect; ++i) handoff.Append(packet, now);
    handoff.Collect(history, intake);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(perCollect));
}
BENCHMARK(BM_HandoffPackets)->Arg(1)->Arg(7);

}  // namespace

BENCHMARK_MAIN();
