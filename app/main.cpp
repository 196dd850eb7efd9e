// Tarvisk: a sound-card oscilloscope and spectrum analyser.
#include <QApplication>
#include <cstdio>

#include "app/TMainForm.h"
#include "app/startup/CommandLine.h"
#include "app/startup/DisplayCheck.h"
#include "platform/wavein/PulseWaveIn.h"
#include "platform/wavein/WaveIn.h"
#include "platform/widgets/Application.h"

int main(int argc, char** argv) {
  // Both before Qt starts: --help needs no display, and without one Qt
  // would abort instead of saying which display it could not open.
  const CommandLine command = ParseCommandLine(argc, argv);
  if (!command.run) {
    std::fputs(command.text.toLocal8Bit().constData(), command.exitCode == 0 ? stdout : stderr);
    return command.exitCode;
  }
  if (const auto problem =
          DisplayProblem(command.platform.toStdString(), command.display.toStdString())) {
    std::fprintf(stderr, "ombrel: %s\n", problem->c_str());
    return 1;
  }

  QApplication platform(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ombrel"));
  // Before the window exists: its X11 class ("ombrel", "Ombrel") and its
  // Wayland app id are fixed when it is created, and the task bar finds the
  // icon through the desktop entry named here.
  QGuiApplication::setDesktopFileName(QStringLiteral("tarvisk"));

  PulseWaveInService sound;
  SetWaveInService(&sound);

  TApplication application;
  ::Application = &application;
  application.Initialize();
  application.Title = QStringLiteral("Ombrel");
  application.HelpFile = QStringLiteral(TARVISK_HELP_FILE);
  application.CreateForm(MainForm);
  const int result = application.Run();
  delete MainForm;
  MainForm = nullptr;
  SetWaveInService(nullptr);
  return result;
}
