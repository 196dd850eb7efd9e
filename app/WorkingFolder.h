// The program's working folder as the system knows it, also after someone
// has deleted it while the program runs: then getcwd() and Qt no longer
// give its path, but the kernel still names it.
#pragma once

#include <QString>

struct WorkingFolder {
  QString path;  // absolute; the path it had, if deleted
  bool exists = true;
};

WorkingFolder CurrentWorkingFolder();
