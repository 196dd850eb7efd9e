// Blocks Tarvisk's window handles in full per second on the real service,
// recording from a private PulseAudio server that plays a tone, at 44100 and
// at 6000 samples/s. With its one buffer the cycle can handle at most one
// block per 256 samples, and the service hands one back at most once a
// frame: 60 and 23.4 per second. Not a Google Benchmark: it measures the
// event loop, for the seconds given (default 10) per rate.
#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "platform/wavein/PulseWaveIn.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/WindowHarness.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication platform(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;

  PrivatePulse server;
  if (!server.Ready() || !server.PlayTone(1000, 2 * (seconds + 5) + 10)) {
    std::fprintf(stderr, "no private server: %s\n", server.Error().c_str());
    return 1;
  }
  PulseWaveInService service;
  int boxes = 0;
  int handled = 0;
  WindowHarness window(
      &service, {[&boxes](const ShownBox& box) {
                   std::fprintf(stderr, "message: %s\n", box.text.toUtf8().constData());
                   ++boxes;
                 },
                 [&handled](const TMessage& message) { handled += message.Msg == MM_WIM_DATA; }});
  MainForm->show();

  std::printf("rate/s  first block after  most/s  handled/s  share\n");
  // A fresh null sink takes a second or two before it renders steadily;
  // measured from Start, the first block would time the server's warm-up.
  RunEventsFor(std::chrono::seconds(3));
  for (const int step : {0, 6}) {
    MainForm->TrackBar2->setValue(step);
    const int started = handled;
    QElapsedTimer sinceStart;
    sinceStart.start();
    MainForm->SpeedButton1->click();
    RunEventsUntil([&] { return handled > started; }, std::chrono::seconds(10));
    const qint64 firstMs = sinceStart.elapsed();
    // Past the first blocks and the reopen that may follow them.
    RunEventsFor(std::chrono::seconds(2));
    const int before = handled;
    QElapsedTimer clock;
    clock.start();
    RunEventsFor(std::chrono::seconds(seconds));
    const double perSecond = (handled - before) * 1000.0 / static_cast<double>(clock.elapsed());
    MainForm->SpeedButton1->click();
    RunEventsFor(std::chrono::milliseconds(100));
    const double most =
        std::min(RateTable[static_cast<std::size_t>(step)] / 256.0,
                 1e6 / static_cast<double>(PulseWaveInService::kFramePeriod.count()));
    std::printf("%6u  %13lld ms  %6.1f  %9.1f  %4.1f %%\n",
                RateTable[static_cast<std::size_t>(step)], static_cast<long long>(firstMs), most,
                perSecond, 100 * perSecond / most);
  }

  const WindowHarness::EndReport end = window.End();
  return boxes == 0 && end.leakedBlocks == 0 && end.rejectedReleases == 0 ? 0 : 1;
}
