// How long a change of source takes to reach the screen: the time from the
// choice in the screen's menu, while capturing, to the first full block of
// the new source handled by the window. A private server (PulseAudio, or
// PipeWire with TARVISK_TEST_SOUND_SERVER=pipewire) has two sinks; the
// default one plays a tone, the second its own tone or, with --idle-second,
// nothing (the monitor of an output that plays nothing, or a quiet
// microphone). The choice goes back and forth between their monitors. The
// figures split into the wait for the block that reopens (at most one
// block) with the reopen itself, and the new stream's first block; the
// first block that holds the new source's tone is timed too. Also counts
// the blocks drawn that held neither tone. Not a Google Benchmark: it
// measures the event loop.
//
//   bench_switch_latency [--idle-second] [switches] [time-base step]
//   (default 20 switches at step 0, 44100 samples/s)
#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "app/menus/SourceMenu.h"
#include "platform/wavein/PulseWaveIn.h"
#include "tests/support/BlockWatch.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/ToneFit.h"
#include "tests/support/WindowHarness.h"

namespace {

// Bins 16 and 32 at 44100 samples/s, as in the end-to-end tests.
constexpr std::array<double, 2> kTonesHz = {689.0625, 1378.125};
const std::string kSecondSink = "tarvisk_second";

// Milliseconds from the choice, for the switches to one source.
struct Times {
  std::vector<double> reopened, firstBlock, firstTone;
};

void PrintRow(const char* what, std::vector<double> values) {
  if (values.empty()) {
    std::printf("    %-34s      -\n", what);
    return;
  }
  std::ranges::sort(values);
  std::printf("    %-34s %7.1f %7.1f %7.1f\n", what, values.front(), values[values.size() / 2],
              values.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication platform(argc, argv);
  int next = 1;
  const bool idleSecond = argc > next && std::strcmp(argv[next], "--idle-second") == 0;
  next += idleSecond;
  const int switches = argc > next ? std::max(2, std::atoi(argv[next])) : 20;
  const int step = argc > next + 1 ? std::clamp(std::atoi(argv[next + 1]), 0, 6) : 0;

  PrivatePulse server;
  const int toneSeconds = switches + 60;
  if (!server.Ready() || !server.AddSink(kSecondSink, "Second") ||
      !server.PlayTone(kTonesHz[0], toneSeconds) ||
      (!idleSecond && !server.PlayToneInto(kSecondSink, kTonesHz[1], toneSeconds))) {
    std::fprintf(stderr, "no private server: %s\n", server.Error().c_str());
    return 1;
  }
  PulseWaveInService service;
  int boxes = 0;
  WindowHarness window(&service, {[&boxes](const ShownBox& box) {
                                    std::fprintf(stderr, "message: %s\n",
                                                 box.text.toUtf8().constData());
                                    ++boxes;
                                  },
                                  {}});
  MainForm->show();
  MainForm->TrackBar2->setValue(step);
  ChooseSource(std::string());  // not what an earlier run left

  // Before each block: the samples the handler may draw, whether they were
  // recorded in full, and the picture.
  std::vector<std::int16_t> samples;
  bool full = false;
  QImage before;
  int wrongDrawn = 0;
  bool switching = false;
  int wantedTone = -1;
  HWAVEIN oldDevice = 0;
  qint64 reopenedNs = -1, firstBlockNs = -1, firstToneNs = -1;
  QElapsedTimer sinceChoice;
  BlockWatch watch(
      MainForm,
      [&](const TMessage&) {
        full = SampleData && WaveHeader && WaveHeader->dwBytesRecorded == 512;
        samples.assign(SampleData, SampleData + (SampleData ? 256 : 0));
        before = MainForm->Image1->Picture().copy();
      },
      [&](const TMessage& message) {
        const int tone = ToneIn(samples, SampleRate, kTonesHz);
        if (MainForm->Image1->Picture() != before && tone < 0) ++wrongDrawn;
        if (!switching) return;
        const qint64 now = sinceChoice.nsecsElapsed();
        if (reopenedNs < 0 && WaveIn != oldDevice) reopenedNs = now;
        if (!full || message.WParam == oldDevice) return;
        if (firstBlockNs < 0) firstBlockNs = now;
        if (firstToneNs < 0 && tone == wantedTone) firstToneNs = now;
      });

  // A fresh null sink takes a second or two before it renders steadily.
  RunEventsFor(std::chrono::seconds(3));
  MainForm->SpeedButton1->click();
  RunEventsFor(std::chrono::seconds(2));
  wrongDrawn = 0;  // the start is not what is measured

  std::array<Times, 2> times;  // to the default source, to the second
  for (int i = 0; i < switches; ++i) {
    const int to = (i + 1) % 2;
    const bool playing = to == 0 || !idleSecond;
    oldDevice = WaveIn;
    reopenedNs = firstBlockNs = firstToneNs = -1;
    wantedTone = to;
    switching = true;
    sinceChoice.start();
    ChooseSource(to == 0 ? std::string() : kSecondSink + ".monitor");
    const bool arrived =
        RunEventsUntil([&] { return firstBlockNs >= 0 && (!playing || firstToneNs >= 0); },
                       std::chrono::seconds(5));
    switching = false;
    if (!arrived) {
      std::fprintf(stderr, "switch %d: no block of the new source within 5 s\n", i + 1);
      return 1;
    }
    Times& into = times[static_cast<std::size_t>(to)];
    into.reopened.push_back(static_cast<double>(reopenedNs) / 1e6);
    into.firstBlock.push_back(static_cast<double>(firstBlockNs) / 1e6);
    if (playing) into.firstTone.push_back(static_cast<double>(firstToneNs) / 1e6);
    // Apart, as a user's choices are.
    RunEventsFor(std::chrono::milliseconds(300));
  }
  MainForm->SpeedButton1->click();

  std::printf("%s, %u samples/s, %d switches; ms from the choice (min / median / max)\n",
              server.Name().c_str(), RateTable[static_cast<std::size_t>(step)], switches);
  for (const int to : {1, 0}) {
    const Times& into = times[static_cast<std::size_t>(to)];
    std::printf("  to the %s sink's monitor\n", to == 0      ? "default (playing)"
                                                : idleSecond ? "second (idle)"
                                                             : "second (playing)");
    PrintRow("reopened", into.reopened);
    PrintRow("first full block of the new stream", into.firstBlock);
    PrintRow("first block of its tone", into.firstTone);
  }
  std::printf("  blocks drawn that held neither tone: %d\n", wrongDrawn);

  const WindowHarness::EndReport end = window.End();
  return boxes == 0 && end.leakedBlocks == 0 && end.rejectedReleases == 0 ? 0 : 1;
}
