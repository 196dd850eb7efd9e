// Where the program's help pages are: installed beside the program, or in
// the source tree for a program run from its build tree. Never in the
// current directory, which says nothing about where the program came from.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// What the search knows about the running program and the system.
struct HelpSearch {
  QString executableDir;  // the folder of the running executable
  QString installedHelp;  // the help folder as installed, relative to executableDir
  QString buildDir;       // the build tree the program was built in
  QString sourceHelp;     // the source tree's help folder, for a run from buildDir
  QString language;       // the system's language, a tag such as "ru-RU", "en_US" or "C"
  int topic = 1;          // the help context: 1 the window, 4 a track bar
};

struct HelpPage {
  QString file;          // the page to show; empty when none was found
  QStringList searched;  // every file looked for, in order
};

// "ru" on a Russian system, "en" on any other.
QString HelpLanguage(const QString& languageTag);
// The language tag of the user's interface, for HelpLanguage.
QString UserLanguageTag();

// The page of the topic in the system's language: from the installed help
// folder, or else, only for an executable inside the build tree, from the
// source tree. `isFile` tells whether a file exists.
HelpPage FindHelpPage(const HelpSearch& search, const std::function<bool(const QString&)>& isFile);
