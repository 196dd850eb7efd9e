// Cost of the block handler, as the window runs it: the scripted device
// returns the buffer and posts its notification, the window's dispatch
// hands it to MMWimData, which keeps the block for the display's frame,
// queues the buffer again and restarts input; the drawing (clear, the
// transform in spectrum mode, the trace) happens when the frame is due, and
// these benchmarks ask for the picture after every block, so every block is
// drawn as well. Oscilloscope mode quiet (a small sine at the lowest gain)
// and worst case (full-scale noise at the highest gain), in both trace
// styles, and spectrum mode. "block_pct" is the time per block as a share of
// the 5.8 ms a 256-sample block lasts at 44100 samples/s. Then the handler's
// cost with each of the instrument's functions on.

#include <QApplication>
#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "bench/BenchSupport.h"
#include "tests/support/ScriptedWaveIn.h"
#include "tests/support/WindowHarness.h"

namespace {

constexpr double kBlockSeconds = kBenchBlockSamples / 44100.0;

// `drawn`: the picture is asked for after every block, as if each one met a
// display frame; otherwise only the handler runs, as for the blocks between
// frames.
void WholeBlockHandler(benchmark::State& state, Signal signal, int gainPosition,
                       std::int32_t linesMode, std::int32_t spectrumMode = 0, bool drawn = true) {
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
    if (drawn) MainForm->Image1->Picture();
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

// The same handler with each of the instrument's functions on alone, on a
// quiet 1 kHz sine at the lowest gain, lines: the oscilloscope and the
// spectrum as they are, and then with each function. The trigger's blocks
// are two screens long. The readouts' measurement runs as while the
// readouts window is open (their quarter-second refresh, a timer, does not
// run here).
enum Function { kNone, kTrigger, kReadouts, kDecibels, kPeakHold };

void FunctionBlockHandler(benchmark::State& state, std::int32_t spectrumMode, Function function) {
  ScriptedWaveIn sound;
  int boxes = 0;
  int handled = 0;
  WindowHarness window(
      &sound, {[&boxes](const ShownBox&) { ++boxes; }, [&handled](const TMessage&) { ++handled; }});
  SpectrumMode = spectrumMode;
  RequestedTrigger = function == kTrigger ? 1 : 0;
  Measuring = function == kReadouts ? 1 : 0;
  DecibelMode = function == kDecibels ? 1 : 0;
  PeakHold = function == kPeakHold ? 1 : 0;
  const auto screen = MakeBlock(kQuietSine, 11);
  std::vector<std::int16_t> block(screen.begin(), screen.end());
  if (function == kTrigger) block.insert(block.end(), screen.begin(), screen.end());

  MainForm->TrackBar2->setValue(1);  // no reopen after the first block
  MainForm->SpeedButton1Click(MainForm->SpeedButton1);
  for (int i = 0; i < 4; ++i) {
    sound.CompleteBuffer(block);
    QCoreApplication::sendPostedEvents();
  }
  handled = 0;
  for (auto _ : state) {
    sound.CompleteBuffer(block);
    QCoreApplication::sendPostedEvents();
    MainForm->Image1->Picture();
    sound.ClearCalls();
  }
  if (handled != static_cast<int>(state.iterations()) || boxes != 0) {
    state.SkipWithError("a block was not handled in full");
  }
  const WindowHarness::EndReport end = window.End();
  if (end.leakedBlocks != 0 || end.rejectedReleases != 0) {
    state.SkipWithError("a memory block leaked or was released twice");
  }
}

BENCHMARK_CAPTURE(FunctionBlockHandler, scope, 0, kNone)->Apply(Configure);
BENCHMARK_CAPTURE(FunctionBlockHandler, scope_trigger, 0, kTrigger)->Apply(Configure);
BENCHMARK_CAPTURE(FunctionBlockHandler, scope_readouts, 0, kReadouts)->Apply(Configure);
BENCHMARK_CAPTURE(FunctionBlockHandler, spectrum, 1, kNone)->Apply(Configure);
BENCHMARK_CAPTURE(FunctionBlockHandler, spectrum_trigger, 1, kTrigger)->Apply(Configure);
BENCHMARK_CAPTURE(FunctionBlockHandler, spectrum_readouts, 1, kReadouts)->Apply(Configure);
BENCHMARK_CAPTURE(FunctionBlockHandler, spectrum_decibels, 1, kDecibels)->Apply(Configure);
BENCHMARK_CAPTURE(FunctionBlockHandler, spectrum_peak_hold, 1, kPeakHold)->Apply(Configure);

// Gain position 0 is full scale at 40000, position 20 at 10.
BENCHMARK_CAPTURE(WholeBlockHandler, quiet_gain40000_lines, kQuietSine, 0, 1)->Apply(Configure);
BENCHMARK_CAPTURE(WholeBlockHandler, quiet_gain40000_dots, kQuietSine, 0, 0)->Apply(Configure);
BENCHMARK_CAPTURE(WholeBlockHandler, noise_gain10_lines, kFullScaleNoise, 20, 1)->Apply(Configure);
BENCHMARK_CAPTURE(WholeBlockHandler, noise_gain10_dots, kFullScaleNoise, 20, 0)->Apply(Configure);
BENCHMARK_CAPTURE(WholeBlockHandler, spectrum_noise_lines, kFullScaleNoise, 0, 1, 1)
    ->Apply(Configure);
BENCHMARK_CAPTURE(WholeBlockHandler, spectrum_noise_lines_between_frames, kFullScaleNoise, 0, 1, 1,
                  false)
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
