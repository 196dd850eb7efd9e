// The front-panel handlers that change settings, show the About box and
// switch the instrument off. None of them redraws the screen: a new setting
// shows from the next block drawn.
#include <QCloseEvent>

#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "platform/Application.h"
#include "platform/WaveIn.h"

void TMainForm::TrackBar1Change(QObject*) {
  GainDivisor = GainTable[static_cast<std::size_t>(TrackBar1->value())];
}

void TMainForm::SpeedButton3Click(QObject*) { LinesMode = LinesMode == 1 ? 0 : 1; }

void TMainForm::SpeedButton7Click(QObject* Sender) {
  SpectrumMode = SpectrumMode == 0 ? 1 : 0;
  TrackBar2Change(Sender);
}

void TMainForm::SpeedButton6Click(QObject*) {
  Application->MessageBox(
      QStringLiteral(
          "Tarvisk, v.1.0.\nОсциллограф и анализатор спектра. © Разработчики Tarvisk, 2026."),
      QStringLiteral("About"), MB_ICONINFORMATION);
}

void TMainForm::SpeedButton2Click(QObject*) {
  ReleaseDevice();
  close();
}

void TMainForm::ReleaseDevice() {
  if (deviceReleased_) return;
  deviceReleased_ = true;
  waveInReset(WaveIn);
  waveInStop(WaveIn);
  waveInClose(WaveIn);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // A window manager's close request (Alt+F4, a task-bar menu) switches the
  // instrument off like the power button, so the device is always released.
  ReleaseDevice();
  event->accept();
}
