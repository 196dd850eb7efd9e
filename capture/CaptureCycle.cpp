// The capture cycle: Start/Stop, the block handler that shows each block
// recorded in full, queues the same buffer again, reopens the device when
// the time base, the source or the trigger has changed and restarts input,
// and the end of capture when the device's stream is lost. One buffer goes
// back and forth, so each block is a snapshot.
#include <QLabel>

#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "platform/wavein/WaveIn.h"
#include "platform/widgets/Application.h"

void TMainForm::SpeedButton1Click(QObject*) {
  if (Running == 0) {
    // Runs whatever the open's outcome: after a failure capture is halted
    // until the next two presses.
    OpenWaveIn();
    waveInStart(WaveIn);
    Running = 1;
    // The open took the chosen source and trigger: no block needs to reopen
    // for them.
    AppliedSource = RequestedSource;
    AppliedTrigger = RequestedTrigger;
  } else {
    // The device keeps running; its next notification is dropped.
    Running = 0;
  }
}

void TMainForm::MMWimData(TMessage& message) {
  if (Running != 1) return;
  // A failed open released the block: there is nothing to show or queue.
  if (!SampleData || !WaveHeader) return;

  // A buffer handed back by a reset, or not yet filled, holds fresh memory
  // or an earlier block: the picture stays as it is and the functions do not
  // see it. The rest goes on as for any block.
  if (WaveHeader->dwBytesRecorded >= static_cast<DWORD>(BlockBytes)) {
    // A single shot taken: capture stops as at Stop (the buffer still goes
    // back), and the next Start arms it again.
    if (ChooseShownSamples()) Running = 0;
    const bool framed = RunBlockFunctions();
    // Only the newest block reaches the screen, so it is drawn when the
    // display's frame is due, not for every block.
    KeepForDrawing(framed);
    Image1->RequestRender();
    waiting_->setVisible(scope_.Waiting());
  }

  // Refused also when the header is still queued, as after a reset handed
  // back a buffer whose header an open has queued again: the notification
  // is shown, but the header is never queued twice.
  QueueResult = waveInAddBuffer(WaveIn, WaveHeader, sizeof(WAVEHDR));
  if (QueueResult != MMSYSERR_NOERROR) return;

  // A new time base, source or trigger: the open reads them afresh.
  if (AppliedTimeBase != RequestedTimeBase || AppliedSource != RequestedSource ||
      AppliedTrigger != RequestedTrigger) {
    OpenWaveIn();
  }
  waveInStart(WaveIn);
  AppliedTimeBase = RequestedTimeBase;
  AppliedSource = RequestedSource;
  AppliedTrigger = RequestedTrigger;
  TForm::Dispatch(message);
}

void TMainForm::MMWimLost(TMessage& message) {
  // A notice from a device that a Stop, a Start or a reopen has since left
  // behind concerns nothing that runs.
  if (message.WParam != WaveIn || Running != 1) return;
  // Stopped before the box: its event loop delivers notifications, and any
  // block among them is dropped at the guard rather than drawn or queued.
  Running = 0;
  // The dead device hands its buffer back now, so no stale block waits for
  // the next Start; that Start's open closes the device like any other.
  waveInReset(WaveIn);
  Application->MessageBox(
      QStringLiteral("Источник звука потерян. Нажмите «Старт/Стоп», чтобы начать снова."),
      QStringLiteral("Ошибка"), MB_ICONERROR);
}
