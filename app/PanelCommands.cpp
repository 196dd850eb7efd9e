// The front panel's commands that are not settings: the About box and the
// power switch. Copy and Save live in ScreenExport.cpp.
#include <QCloseEvent>

#include "app/TMainForm.h"
#include "platform/widgets/Application.h"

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

void TMainForm::closeEvent(QCloseEvent* event) {
  // A window manager's close request (Alt+F4, a task-bar menu) switches the
  // instrument off like the power button, so the device is always released.
  ReleaseDevice();
  event->accept();
}
