// What the command line asks of the program: run, or print a text and end
// with an exit status. Parsed before Qt starts, so that --help and
// --version work without a display.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLine {
  bool run = true;
  // When not running: printed to standard output for exit status 0, to
  // standard error otherwise.
  QString text;
  int exitCode = 0;
  // Qt's own -platform and -display, empty when not given: the display
  // check needs to know which window system Qt will open.
  QString platform;
  QString display;
};

// `arguments` as the program got them, the program's name first. Qt's own
// options are accepted and left for QApplication to take out of argv.
CommandLine ParseCommandLine(const QStringList& arguments);
CommandLine ParseCommandLine(int argc, char** argv);
