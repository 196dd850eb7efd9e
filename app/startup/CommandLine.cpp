// The program has two options of its own; every other option it accepts is
// one that Qt 6.4 takes out of argv itself, so the parser knows them only to
// let them pass. Qt accepts them with one dash or two, and a value after
// "=" only for -style, -stylesheet and -qmljsdebugger.
#include "app/startup/CommandLine.h"

#include <QCommandLineParser>
#include <initializer_list>
#include <utility>

namespace {

// Options Qt takes with a value: QGuiApplication's, the X11 plugin's
// (display, name, visual) and QApplication's (style, stylesheet).
constexpr auto kValueOptions = {
    "platform", "platformpluginpath", "platformtheme", "plugin",      "qwindowgeometry",
    "geometry", "qwindowtitle",       "title",         "qwindowicon", "icon",
    "session",  "qmljsdebugger",      "display",       "name",        "visual",
    "style",    "stylesheet"};
constexpr auto kFlagOptions = {"reverse", "testability", "widgetcount", "nograb",
                               "dograb",  "qdevel",      "qdebug"};
constexpr auto kValueAfterEquals = {"style", "stylesheet", "qmljsdebugger"};

const QString kQtOptions = QStringLiteral(
    "\nQt's standard options are accepted as well, for example -platform name to\n"
    "choose the window system plugin (xcb, wayland, offscreen), -display display\n"
    "for the X display, and -style style for the widget style.\n");

bool Among(const QString& name, std::initializer_list<const char*> names) {
  for (const char* candidate : names) {
    if (name == QLatin1StringView(candidate)) return true;
  }
  return false;
}

// The options as typed, up to "--", each with its name: the text between
// the dashes and any "=". The value after a Qt option is no option, even
// when it starts with a dash.
struct Typed {
  QString argument;
  QString name;
};
QList<Typed> TypedOptions(const QStringList& arguments) {
  QList<Typed> options;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1StringView("--")) break;
    if (!argument.startsWith(u'-') || argument.size() < 2) continue;
    QString name = argument.section(u'=', 0, 0);
    name.remove(0, name.startsWith(QLatin1StringView("--")) ? 2 : 1);
    options.append({argument, name});
    if (!argument.contains(u'=') && Among(name, kValueOptions)) ++i;
  }
  return options;
}

// The first option that is unknown as typed: one the parser does not know,
// or one written "-name=value" that Qt would leave alone, neither taking it
// nor complaining, which is as good as a misspelling.
QString UnknownOption(const QStringList& arguments, const QStringList& unknownNames) {
  for (const Typed& option : TypedOptions(arguments)) {
    if (unknownNames.contains(option.name)) return option.argument;
    if (option.argument.contains(u'=') && !Among(option.name, kValueAfterEquals)) {
      return option.argument;
    }
  }
  return {};
}

CommandLine Stop(QString text, int exitCode) {
  CommandLine stop;
  stop.run = false;
  stop.text = std::move(text);
  stop.exitCode = exitCode;
  return stop;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(
      QStringLiteral("Tarvisk sound-card oscilloscope and spectrum analyser."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Print a short usage text and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Print the version and exit."));
  parser.addOption(help);
  parser.addOption(version);
  for (const char* name : kValueOptions) {
    QCommandLineOption option(QString::fromLatin1(name), {}, QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : kFlagOptions) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }

  // The usage line names the installed command, not argv[0] (a build path,
  // or whatever QCoreApplication may hold in a test).
  QString usage = parser.helpText();
  usage = QStringLiteral("Usage: ombrel [options]") + usage.mid(usage.indexOf(u'\n')) + kQtOptions;

  // Unknown options are named as typed; the parser would drop the dashes.
  QString error;
  const bool parsed = parser.parse(arguments);
  if (const QString unknown = UnknownOption(arguments, parser.unknownOptionNames());
      !unknown.isEmpty()) {
    error = QStringLiteral("Unknown option '%1'.").arg(unknown);
  } else if (!parsed) {
    error = parser.errorText();
  } else if (!parser.positionalArguments().isEmpty()) {
    error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
  }
  if (!error.isEmpty()) return Stop(QStringLiteral("ombrel: %1\n").arg(error) + usage, 2);
  if (parser.isSet(help)) return Stop(usage, 0);
  if (parser.isSet(version)) {
    return Stop(QStringLiteral("ombrel (Tarvisk) %1\n").arg(QStringLiteral(TARVISK_VERSION)), 0);
  }
  CommandLine run;
  run.platform = parser.value(QStringLiteral("platform"));
  run.display = parser.value(QStringLiteral("display"));
  return run;
}

CommandLine ParseCommandLine(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return ParseCommandLine(arguments);
}
