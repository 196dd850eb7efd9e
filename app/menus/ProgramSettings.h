// The program's settings file: the choices it remembers from one run to the
// next (the sound source and the instrument's functions).
#pragma once

#include <QSettings>

inline QSettings ProgramSettings() {
  return QSettings(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel"));
}
