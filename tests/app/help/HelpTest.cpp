// F1: the help page of the control the user put the focus on, in the system's
// language, in the program's own help window beside the panel, found where
// the program is installed or, from the build tree, in the source tree; never
// in the current directory. Escape closes the help window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QUrl>
#include <set>

#include "app/TMainForm.h"
#include "app/help/HelpPages.h"
#include "app/help/HelpWindow.h"
#include "app/readouts/ReadoutWindow.h"
#include "platform/widgets/Application.h"
#include "tests/support/WindowTest.h"

namespace {

// Where the pages are, for a program installed in /usr/bin and for one built
// in /src/build.
HelpSearch Search(const char* executableDir, const char* language, int topic) {
  return HelpSearch{QString::fromUtf8(executableDir), QStringLiteral("../share/tarvisk/help"),
                    QStringLiteral("/src/build"),     QStringLiteral("/src/resources/help"),
                    QString::fromUtf8(language),      topic};
}

TEST(HelpPagesTest, FindsThePageOfTheTopicInTheSystemsLanguage) {
  struct Case {
    const char* executableDir;
    const char* language;
    int topic;
    std::set<QString> files;  // the files that exist
    const char* found;        // null: none
    QStringList searched;
  };
  const QString usrRu4 = QStringLiteral("/usr/share/tarvisk/help/ru/topic-4.html");
  const QString usrEn1 = QStringLiteral("/usr/share/tarvisk/help/en/topic-1.html");
  const QString usrEn4 = QStringLiteral("/usr/share/tarvisk/help/en/topic-4.html");
  const QString buildEn1 = QStringLiteral("/src/build/share/tarvisk/help/en/topic-1.html");
  const QString srcEn1 = QStringLiteral("/src/resources/help/en/topic-1.html");
  const QString srcRu4 = QStringLiteral("/src/resources/help/ru/topic-4.html");
  const std::set<QString> installed{usrRu4, usrEn1, usrEn4, srcEn1, srcRu4};
  const Case cases[] = {
      // Installed: Russian for a Russian system, English for any other.
      {"/usr/bin", "ru-RU", 4, installed, "/usr/share/tarvisk/help/ru/topic-4.html", {usrRu4}},
      {"/usr/bin", "ru_RU", 4, installed, "/usr/share/tarvisk/help/ru/topic-4.html", {usrRu4}},
      {"/usr/bin", "C", 1, installed, "/usr/share/tarvisk/help/en/topic-1.html", {usrEn1}},
      {"/usr/bin", "de-DE", 4, installed, "/usr/share/tarvisk/help/en/topic-4.html", {usrEn4}},
      {"/usr/bin/", "en-US", 1, installed, "/usr/share/tarvisk/help/en/topic-1.html", {usrEn1}},
      // From the build tree: the source tree's pages, unless installed there.
      {"/src/build/app",
       "C",
       1,
       installed,
       "/src/resources/help/en/topic-1.html",
       {buildEn1, srcEn1}},
      {"/src/build/app",
       "C",
       1,
       {buildEn1, srcEn1},
       "/src/build/share/tarvisk/help/en/topic-1.html",
       {buildEn1}},
      // An installed program never reads a source tree, nor does one in a
      // folder whose name merely begins like the build tree's.
      {"/opt/bin", "ru-RU", 4, {srcRu4}, nullptr, {"/opt/share/tarvisk/help/ru/topic-4.html"}},
      {"/src/build-old/app",
       "C",
       1,
       {srcEn1},
       nullptr,
       {"/src/build-old/share/tarvisk/help/en/topic-1.html"}},
      // Nothing anywhere: every place looked at is named.
      {"/src/build/app",
       "ru-RU",
       4,
       {},
       nullptr,
       {"/src/build/share/tarvisk/help/ru/topic-4.html", srcRu4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.executableDir << " " << c.language << " " << c.topic);
    const HelpPage page =
        FindHelpPage(Search(c.executableDir, c.language, c.topic),
                     [&](const QString& file) { return c.files.count(file) > 0; });
    EXPECT_EQ(page.file.toStdString(), c.found ? c.found : "");
    EXPECT_EQ(page.searched, c.searched);
  }
}

class HelpTest : public WindowTest {
 protected:
  void SetUp() override {
    locale_ = QLocale();
    WindowTest::SetUp();
    MainForm->show();
  }
  void TearDown() override {
    WindowTest::TearDown();
    QLocale::setDefault(locale_);
  }

  // The user's turn in the panel, then F1.
  void PressF1(const std::function<void()>& userDoes = {}) {
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    if (userDoes) userDoes();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : MainForm,
                    Qt::Key_F1);
  }

  HelpWindow* Help() const { return MainForm->findChild<HelpWindow*>(); }
  QString Shown() const { return Help() ? Help()->source().toLocalFile() : QString(); }

  QLocale locale_;
};

// What the user did last in the panel chooses the page; the track bar that
// has the focus from the start is not a choice. One window serves every
// request, brought to the front at the topic asked for.
TEST_F(HelpTest, F1ShowsTheTrackBarsPageOnceTheUserTurnsToOne) {
  QLocale::setDefault(QLocale(QStringLiteral("en_US")));
  QWidget* gain = MainForm->TrackBar1;
  QWidget* timeBase = MainForm->TrackBar2;
  ASSERT_EQ(MainForm->focusWidget(), gain) << "the gain has the focus from the start";
  const auto click = [](QWidget* control) {
    // The thumb's end of the bar: the gain's thumb stands at its top, the
    // time base's at its left, so the click moves nothing.
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(control->width() / 2, 4));
  };
  const auto key = [](Qt::Key key) {
    return [=] { QTest::keyClick(QApplication::focusWidget(), key); };
  };
  struct Step {
    const char* what;
    std::function<void()> userDoes;
    int topic;
  };
  const Step steps[] = {
      {"nothing since the start", {}, 1},
      {"Tab to the time base", key(Qt::Key_Tab), 4},
      {"a click on the screen", [&] { click(MainForm->Image1); }, 1},
      {"Page Down on the bar with the focus", key(Qt::Key_PageDown), 4},
      {"a click on a speed button", [&] { click(MainForm->SpeedButton7); }, 1},
      {"a click on the gain", [&] { click(gain); }, 4},
      {"a click on the panel, then Shift+Tab",
       [&] {
         click(MainForm->Panel1);
         key(Qt::Key_Backtab)();
       },
       4},
      {"a click on the time base", [&] { click(timeBase); }, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    PressF1(step.userDoes);
    ASSERT_NE(Help(), nullptr);
    EXPECT_TRUE(Shown().endsWith(QStringLiteral("/help/en/topic-%1.html").arg(step.topic)))
        << Shown();
    EXPECT_TRUE(Help()->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(Help()));
    EXPECT_EQ(Help()->windowTitle(), Help()->documentTitle());
  }
  EXPECT_EQ(MainForm->findChildren<HelpWindow*>().size(), 1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(HelpTest, F1ShowsThePageInTheSystemsLanguage) {
  struct Case {
    const char* locale;
    bool tabToATrackBar;
    const char* page;
  };
  const Case cases[] = {
      {"ru_RU", false, "ru/topic-1.html"}, {"ru_RU", true, "ru/topic-4.html"},
      {"en_US", true, "en/topic-4.html"},  {"C", false, "en/topic-1.html"},
      {"de_DE", true, "en/topic-4.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.locale << (c.tabToATrackBar ? ", on a track bar" : ""));
    QLocale::setDefault(QLocale(QString::fromUtf8(c.locale)));
    // A click on the screen turns away from the track bars.
    PressF1([&] {
      if (c.tabToATrackBar) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      } else {
        QTest::mouseClick(MainForm->Image1, Qt::LeftButton);
      }
    });
    EXPECT_TRUE(Shown().endsWith(QStringLiteral("/help/") + c.page)) << Shown();
    EXPECT_FALSE(Help()->windowTitle().isEmpty());
  }
}

// F1 with the readouts open: the help opens clear of them and of the panel,
// smaller where it must be. The panel is low on the left of the screen, so
// the help has room at its full size nowhere, and the most room on the
// right, where the readouts are.
TEST_F(HelpTest, F1OpensTheHelpClearOfTheReadouts) {
  MainForm->move(0, 300);
  MainForm->ShowReadouts();
  const ReadoutWindow* readouts = MainForm->findChild<ReadoutWindow*>();
  ASSERT_TRUE(readouts);
  ASSERT_FALSE(readouts->frameGeometry().intersects(MainForm->frameGeometry()));
  PressF1();
  ASSERT_TRUE(Help());
  const QRect help = Help()->frameGeometry();
  EXPECT_FALSE(help.intersects(readouts->frameGeometry())) << "the help covers the readouts";
  EXPECT_FALSE(help.intersects(MainForm->frameGeometry())) << "the help covers the panel";
}

TEST_F(HelpTest, EscapeClosesTheHelpWindow) {
  PressF1();
  ASSERT_NE(Help(), nullptr);
  Help()->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == Help(); }));
  QTest::keyClick(Help(), Qt::Key_Escape);
  EXPECT_FALSE(Help()->isVisible());
  EXPECT_TRUE(MainForm->isVisible());
}

// Clicks the link to `href` where the page shows it.
testing::AssertionResult ClickLink(HelpWindow* help, const QString& href) {
  for (QTextBlock block = help->document()->begin(); block.isValid(); block = block.next()) {
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      if (fragment.fragment().charFormat().anchorHref() != href) continue;
      QTextCursor cursor(help->document());
      cursor.setPosition(fragment.fragment().position() + 1);
      help->setTextCursor(cursor);
      help->ensureCursorVisible();
      QTest::mouseClick(help->viewport(), Qt::LeftButton, Qt::NoModifier,
                        help->cursorRect(cursor).center());
      return testing::AssertionSuccess();
    }
  }
  return testing::AssertionFailure() << "no link to " << href.toStdString();
}

TEST_F(HelpTest, LinksLeadBetweenTheTopics) {
  for (const char* locale : {"ru_RU", "en_US"}) {
    SCOPED_TRACE(locale);
    QLocale::setDefault(QLocale(QString::fromUtf8(locale)));
    PressF1();
    ASSERT_NE(Help(), nullptr);
    ASSERT_TRUE(Shown().endsWith(QStringLiteral("/topic-1.html"))) << Shown();
    const QString language = QFileInfo(Shown()).dir().dirName();
    const QString windowTitle = Help()->windowTitle();
    ASSERT_TRUE(ClickLink(Help(), QStringLiteral("topic-4.html")));
    EXPECT_EQ(Shown(), QFileInfo(Shown()).dir().filePath(QStringLiteral("topic-4.html")));
    EXPECT_EQ(QFileInfo(Shown()).dir().dirName(), language);
    EXPECT_NE(Help()->windowTitle(), windowTitle);
    ASSERT_TRUE(ClickLink(Help(), QStringLiteral("topic-1.html")));
    EXPECT_TRUE(Shown().endsWith(language + QStringLiteral("/topic-1.html"))) << Shown();
    EXPECT_EQ(Help()->windowTitle(), windowTitle);
  }
}

// The setting is honoured only where it names an existing file by absolute
// path; then the desktop opens it instead of the program's own help.
class FileOpener : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public Q_SLOTS:
  void Open(const QUrl& url) { opened << url; }
};

TEST_F(HelpTest, AHelpFileSettingOpensOnlyAnExistingAbsoluteFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString existing = dir.filePath(QStringLiteral("OMBREL.HLP"));
  QFile(existing).open(QIODevice::WriteOnly);
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  FileOpener desktop;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "Open");

  struct Case {
    QString setting;
    bool opensTheFile;
  };
  const Case cases[] = {
      {QStringLiteral("/nonexistent/OMBREL.HLP"), false},
      {QStringLiteral("OMBREL.HLP"), false},  // in the current directory, but relative
      {QString(), false},
      {existing, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting.toStdString());
    Application->HelpFile = c.setting;
    desktop.opened.clear();
    if (Help()) Help()->hide();
    PressF1([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); });
    if (c.opensTheFile) {
      EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(existing)});
      EXPECT_TRUE(!Help() || !Help()->isVisible());
    } else {
      EXPECT_TRUE(desktop.opened.isEmpty());
      ASSERT_NE(Help(), nullptr);
      EXPECT_TRUE(Help()->isVisible());
      EXPECT_TRUE(Shown().endsWith(QStringLiteral("/topic-4.html"))) << Shown();
    }
  }
  EXPECT_TRUE(boxes.empty());
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  QDir::setCurrent(previous);
}

}  // namespace

#include "HelpTest.moc"
