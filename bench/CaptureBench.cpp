// Cost of the whole block handler, as the window runs it: the scripted
// device returns the buffer and posts its notification, the window's
// dispatch hands it to MMWimData, which clears the screen, transforms the
// block in spectrum mode, draws the trace, queues the buffer again and
// restarts input. Oscilloscope mode quiet (a small sine at the lowest gain)
// and worst case (full-scale noise at the highest gain), in both trace
// styles, and spectrum mode. "block_pct" is the time per block as
// a share of the 5.8 ms a 256-sample block lasts at 44100 samples/s.

#include <QApplication>
#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>

#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "bench/BenchSupport.h"
#include "tests/support/ScriptedWaveIn.h"
#include "tests/support/WindowHarness.h"

namespace {

constexpr double kBlockSeconds = kBenchBlockSamples / 44100.0;

void WholeBlockHandler(benchmark::State& state, Signal signal, int gainPosition,
                       std::int32_t linesMode, std::int32_t spectrumMode = 0) {
  ScriptedWaveIn sound;
  int boxes = 0;
  int handled = 0;
  WindowHarness window(
      &sound, {[&boxes](const ShownBox&) { ++boxes; }, [&handled](const TMessage&) { ++handled; }});
  MainForm->TrackBar1->setValue(gainPosition);
  LinesMode = linesMode;
  SpectrumMode = spectrumMode;
  const auto block = MakeBlock(signal, 11);
  auto oneBlock = [&] {
    sound.CompleteBuffer(block);
    // All receivers and types, as the event loop does: a filtered call
    // leaves the delivered entries in Qt's queue, which then grows.
    QCoreApplication::sendPostedEvents();
  };

  MainForm->SpeedButton1Click(MainForm->SpeedButton1);
  // The first block is followed by the reopen after Start; settle past it.
  for (int i = 0; i < 4; ++i) oneBlock();
  handled = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    oneBlock();
    // The service's call log is test scaffolding; keep it from growing.
    sound.ClearCalls();
  }
  if (handled != static_cast<int>(state.iterations()) || boxes != 0) {
    state.SkipWithError("a block was not handled in full");
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.counters["block_pct"] =
      100 * elapsed.count() / static_cast<double>(state.iterations()) / kBlockSeconds;

  const WindowHarness::EndReport end = window.End();
  if (end.leakedBlocks != 0 || end.rejectedReleases != 0) {
    state.SkipWithError("a memory block leaked or was released twice");
  }
}

// Gain position 0 is full scale at 40000, position 20 at 10.
BENCHMARK_CAPTURE(WholeBlockHandler, quiet_gain40000_lines, kQuietSine, 0, 1)->Apply(Configure);
BENCHMARK_CAPTURE(WholeBlockHandler, quiet_gain40000_dots, kQuietSine, 0, 0)->Apply(Configure);
BENCHMARK_CAPTURE(WholeBlockHandler, noise_gain10_lines, kFullScaleNoise, 20, 1)->Apply(Configure);
BENCHMARK_CAPTURE(WholeBlockHandler, noise_gain10_dots, kFullScaleNoise, 20, 0)->Apply(Configure);
BENCHMARK_CAPTURE(WholeBlockHandler, spectrum_noise_lines, kFullScaleNoise, 0, 1, 1)
    ->Apply(Configure);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication platform(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
