// The command line: what each kind of argument list asks for, Qt's own
// options let through, and the usage text kept in step with the manual page.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <fstream>
#include <sstream>
#include <string>

#include "app/startup/CommandLine.h"

namespace {

struct Case {
  QStringList arguments;  // after the program's name
  bool run;
  int exitCode;
  QString textStart;  // what the printed text begins with; empty when running
  QString platform;
  QString display;
};

CommandLine Parse(const QStringList& arguments) {
  return ParseCommandLine(QStringList{QStringLiteral("/build/app/ombrel")} + arguments);
}

QString Usage() { return Parse({QStringLiteral("--help")}).text; }

TEST(CommandLineTest, EachArgumentListAsksForWhatItShould) {
  const QString usage = QStringLiteral("Usage: ombrel [options]\n");
  const Case cases[] = {
      {{}, true, 0, {}, {}, {}},
      {{"--help"}, false, 0, usage, {}, {}},
      {{"-h"}, false, 0, usage, {}, {}},
      {{"--version"}, false, 0, "ombrel (Tarvisk) 1.0\n", {}, {}},
      {{"-v"}, false, 0, "ombrel (Tarvisk) 1.0\n", {}, {}},
      // Qt's options, in the forms Qt itself takes out of argv.
      {{"-platform", "offscreen"}, true, 0, {}, "offscreen", {}},
      {{"--platform", "wayland", "-display", ":3"}, true, 0, {}, "wayland", ":3"},
      {{"--display", "host:1.0", "-name", "scope", "-geometry", "300x200"},
       true,
       0,
       {},
       {},
       "host:1.0"},
      {{"-style=fusion", "-stylesheet", "a.qss", "-reverse", "--widgetcount"}, true, 0, {}, {}, {}},
      {{"-qmljsdebugger=port:1234", "-plugin", "evdevtouch", "-qwindowtitle", "-a=b"},
       true,
       0,
       {},
       {},
       {}},
      // Not understood: the reason, then the usage, on standard error.
      {{"--bogus"}, false, 2, "ombrel: Unknown option '--bogus'.\n" + usage, {}, {}},
      {{"-hv"}, false, 2, "ombrel: Unknown option '-hv'.\n" + usage, {}, {}},
      {{"--help", "-x"}, false, 2, "ombrel: Unknown option '-x'.\n" + usage, {}, {}},
      // Qt would ignore these silently, so they are as unknown as a typo.
      {{"-platform=xcb"}, false, 2, "ombrel: Unknown option '-platform=xcb'.\n" + usage, {}, {}},
      {{"--version=2"}, false, 2, "ombrel: Unknown option '--version=2'.\n" + usage, {}, {}},
      {{"-platform"}, false, 2, "ombrel: Missing value after '-platform'.\n" + usage, {}, {}},
      {{"scope.bmp"}, false, 2, "ombrel: Unexpected argument 'scope.bmp'.\n" + usage, {}, {}},
      {{"--", "-h"}, false, 2, "ombrel: Unexpected argument '-h'.\n" + usage, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    const CommandLine got = Parse(c.arguments);
    EXPECT_EQ(got.run, c.run);
    EXPECT_EQ(got.exitCode, c.exitCode);
    if (c.run) {
      EXPECT_TRUE(got.text.isEmpty()) << got.text.toStdString();
    } else {
      EXPECT_TRUE(got.text.startsWith(c.textStart)) << got.text.toStdString();
    }
    EXPECT_EQ(got.platform, c.platform);
    EXPECT_EQ(got.display, c.display);
  }
  // The error cases above end with the whole usage text, not part of it.
  EXPECT_TRUE(Parse({QStringLiteral("--bogus")}).text.endsWith(Usage()));
}

TEST(CommandLineTest, UsageListsOnlyTheProgramsOwnOptionsAndMentionsQts) {
  const QString usage = Usage();
  EXPECT_TRUE(usage.endsWith(u'\n'));
  EXPECT_TRUE(usage.contains(QStringLiteral("-platform name"))) << usage.toStdString();
  EXPECT_FALSE(usage.contains(QStringLiteral("--platform"))) << usage.toStdString();
  EXPECT_FALSE(usage.contains(QStringLiteral("/build/"))) << usage.toStdString();
  for (const QString& line : usage.split(u'\n')) {
    EXPECT_LE(line.size(), 80) << line.toStdString();
  }
}

// Every option line of the usage text has its entry in the manual page:
// the same names and the same words.
TEST(CommandLineTest, ManualPageDescribesEveryOptionInTheSameWords) {
  std::ifstream file(TARVISK_MANUAL_PAGE);
  ASSERT_TRUE(file) << TARVISK_MANUAL_PAGE;
  std::stringstream page;
  page << file.rdbuf();
  const QString manual = QString::fromStdString(page.str());

  const QRegularExpression optionLine(QStringLiteral(R"(^  -(\w), --([\w-]+) +(.+)$)"),
                                      QRegularExpression::MultilineOption);
  int options = 0;
  for (const auto& match : optionLine.globalMatch(Usage())) {
    ++options;
    const QString entry =
        QStringLiteral(".TP\n.BR \\-%1 \", \" \\-\\-%2\n%3\n")
            .arg(match.captured(1), match.captured(2).replace(u'-', "\\-"), match.captured(3));
    EXPECT_TRUE(manual.contains(entry)) << "the manual page lacks:\n" << entry.toStdString();
  }
  EXPECT_EQ(options, 2);
}

}  // namespace
