// The floor for the program's CPU use while it captures: a bare Qt window,
// shown, woken once per 256-sample block at 44100 samples/s and doing
// nothing else. Runs until it is killed, or for the seconds given as its
// argument. scripts/measure-cpu.sh reads its CPU time from /proc.
//
// Timers take whole milliseconds, so each wake-up is aimed at the next
// multiple of the block period from the start, which keeps the average rate
// at one wake per 5.805 ms without drift.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication platform(argc, argv);
  const double seconds = argc > 1 ? std::atof(argv[1]) : 0;
  constexpr double kBlockMs = 256 * 1000.0 / 44100;

  QWidget window;
  window.setWindowTitle(QStringLiteral("Qt floor"));
  window.resize(400, 300);
  window.show();

  QElapsedTimer clock;
  clock.start();
  long long wakes = 0;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  timer.callOnTimeout(&window, [&] {
    ++wakes;
    const double nextMs = static_cast<double>(wakes + 1) * kBlockMs;
    const double elapsedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    timer.start(std::max(0, static_cast<int>(std::lround(nextMs - elapsedMs))));
  });
  timer.start(static_cast<int>(std::lround(kBlockMs)));
  if (seconds > 0) {
    QTimer::singleShot(static_cast<int>(seconds * 1000), &window, [] { QApplication::quit(); });
  }
  const int result = QApplication::exec();
  if (seconds > 0) {
    std::printf("%lld wakes in %.1f s: %.1f per second\n", wakes,
                static_cast<double>(clock.elapsed()) / 1000,
                static_cast<double>(wakes) * 1000 / static_cast<double>(clock.elapsed()));
  }
  return result;
}
