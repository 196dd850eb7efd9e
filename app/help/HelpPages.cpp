/*
 * Tries one relative page path, made from language and topic, under each candidate help folder in
 * turn; the first existing file wins, and every path tried is recorded.
 */
#include "app/help/HelpPages.h"

#include <QDir>
#include <QLocale>

QString UserLanguageTag() { return QLocale().uiLanguages().value(0, QLocale().name()); }

QString HelpLanguage(const QString& languageTag) {
  // Cuts at the first '-' or '_', so "ru-RU" and "ru_RU" both give "ru".
  const QString language =
      languageTag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
  return language.compare(QLatin1String("ru"), Qt::CaseInsensitive) == 0 ? QStringLiteral("ru")
                                                                         : QStringLiteral("en");
}

HelpPage FindHelpPage(const HelpSearch& search, const std::function<bool(const QString&)>& isFile) {
  const QString page =
      QStringLiteral("/%1/topic-%2.html").arg(HelpLanguage(search.language)).arg(search.topic);
  QStringList folders{
      QDir::cleanPath(search.executableDir + QLatin1Char('/') + search.installedHelp)};
  // A program built with a source tree's path in it may be installed far
  // from that tree; only one still inside its build tree looks there.
  const QString executable = QDir::cleanPath(search.executableDir) + QLatin1Char('/');
  // The closing slash keeps /a/build2 from passing as inside /a/build.
  const QString build = QDir::cleanPath(search.buildDir) + QLatin1Char('/');
  // An empty buildDir would have become "/", a prefix of every absolute Unix path, hence the
  // separate test.
  if (!search.buildDir.isEmpty() && executable.startsWith(build)) {
    folders << QDir::cleanPath(search.sourceHelp);
  }
  HelpPage found;
  for (const QString& folder : folders) {
    const QString file = folder + page;
    found.searched << file;
    if (isFile(file)) {
      found.file = file;
      break;
    }
  }
  return found;
}
