// The screen's menu of the instrument: the sources in a submenu, beside it
// the functions with their keys and states (as a screen reader reads them),
// the keys working wherever the focus is, and every choice remembered for
// the next run.
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QSettings>
#include <QSlider>
#include <QTest>

#include "app/InstrumentState.h"
#include "app/ReadoutWindow.h"
#include "tests/support/ScriptedWaveIn.h"
#include "tests/support/WindowTest.h"

namespace {

const QString kDefault = QStringLiteral("По умолчанию");
const QString kTrigger = QStringLiteral("Синхронизация");
const QString kDecibels = QStringLiteral("Спектр в дБ");
const QString kPeakHold = QStringLiteral("Удержание пиков");

class InstrumentMenuTest : public WindowTest {
 protected:
  void SetUp() override {
    QSettings(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel")).clear();
    sound.SetSources({{"mic", "Microphone"}});
    WindowTest::SetUp();
  }
  WaveInService* Service() override { return &sound; }

  // The program ends and starts again, its window made and then shown.
  void Restart() {
    TearDown();
    WindowTest::SetUp();
    MainForm->show();
    HandleMessages();
  }

  // The entries of the screen's menu as "text key", "[x]" or "[ ]" before
  // a checkable one, "> " before a submenu; and what a screen reader reads
  // of each checkable one, the same way. The menu is closed again.
  struct Seen {
    std::vector<QString> entries;
    std::vector<QString> accessible;
  };
  Seen ScreenMenu() {
    Seen seen;
    QMenu* menu = OpenScreenMenu();
    if (!menu) return seen;
    const auto mark = [](bool checkable, bool checked) {
      return QString::fromUtf8(!checkable ? "" : checked ? "[x] " : "[ ] ");
    };
    for (const QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      seen.entries.push_back((action->menu() ? "> " : "") +
                             mark(action->isCheckable(), action->isChecked()) + action->text() +
                             " " + action->shortcut().toString());
    }
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(menu);
    for (int i = 0; reader && i < reader->childCount(); ++i) {
      const QAccessibleInterface* entry = reader->child(i);
      const QAccessible::State state = entry->state();
      if (state.checkable) {
        seen.accessible.push_back(mark(true, state.checked) + entry->text(QAccessible::Name));
      }
    }
    CloseScreenMenu();
    return seen;
  }

  ReadoutWindow* Readouts() const { return MainForm->findChild<ReadoutWindow*>(); }
  bool ReadoutsShown() const { return Readouts() && Readouts()->isVisible(); }

  ScriptedWaveIn sound;
};

TEST_F(InstrumentMenuTest, EntriesShowEachFunctionsStateAndKey) {
  const Seen off = ScreenMenu();
  EXPECT_EQ(off.entries,
            (std::vector<QString>{"> Источник ", "[ ] Синхронизация T", "[ ] Спектр в дБ D",
                                  "[ ] Удержание пиков P", "Сбросить пики R", "Измерения… M"}));
  EXPECT_EQ(off.accessible,
            (std::vector<QString>{"[ ] Синхронизация", "[ ] Спектр в дБ", "[ ] Удержание пиков"}));
  QMenu* sources = OpenSourceMenu();
  ASSERT_TRUE(sources);
  EXPECT_EQ(sources->actions().front()->text(), kDefault);
  CloseScreenMenu();

  for (const QString& entry : {kTrigger, kDecibels, kPeakHold}) {
    ASSERT_TRUE(ChooseInScreenMenu(entry)) << entry;
  }
  EXPECT_EQ(RequestedTrigger, 1);
  EXPECT_EQ(DecibelMode, 1);
  EXPECT_EQ(PeakHold, 1);
  const Seen on = ScreenMenu();
  EXPECT_EQ(on.entries,
            (std::vector<QString>{"> Источник ", "[x] Синхронизация T", "[x] Спектр в дБ D",
                                  "[x] Удержание пиков P", "Сбросить пики R", "Измерения… M"}));
  EXPECT_EQ(on.accessible,
            (std::vector<QString>{"[x] Синхронизация", "[x] Спектр в дБ", "[x] Удержание пиков"}));

  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Измерения…")));
  EXPECT_TRUE(ReadoutsShown());
  EXPECT_EQ(Measuring, 1);
  HeldPeaks.assign(256, 100);
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Сбросить пики")));
  EXPECT_TRUE(HeldPeaks.empty()) << "the next block holds afresh";
  EXPECT_TRUE(boxes.empty());
}

TEST_F(InstrumentMenuTest, KeysWorkWhereverTheFocusIs) {
  MainForm->show();
  MainForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
  const std::pair<Qt::Key, std::int32_t*> switches[] = {
      {Qt::Key_T, &RequestedTrigger}, {Qt::Key_D, &DecibelMode}, {Qt::Key_P, &PeakHold}};
  for (QWidget* focus :
       {static_cast<QWidget*>(MainForm->TrackBar1), static_cast<QWidget*>(MainForm->TrackBar2),
        static_cast<QWidget*>(MainForm)}) {
    SCOPED_TRACE(focus->objectName().toStdString());
    focus->setFocus();
    for (const auto& [key, flag] : switches) {
      QTest::keyClick(focus, key);
      EXPECT_EQ(*flag, 1) << QKeySequence(key).toString().toStdString();
      QTest::keyClick(focus, key);
      EXPECT_EQ(*flag, 0) << QKeySequence(key).toString().toStdString();
    }
    HeldPeaks.assign(256, 100);
    QTest::keyClick(focus, Qt::Key_R);
    EXPECT_TRUE(HeldPeaks.empty());
    EXPECT_EQ(MainForm->TrackBar1->value(), 0) << "no key reaches the track bars";
    EXPECT_EQ(MainForm->TrackBar2->value(), 0);
  }
  ASSERT_FALSE(ReadoutsShown());
  QTest::keyClick(MainForm->TrackBar1, Qt::Key_M);
  EXPECT_TRUE(ReadoutsShown());
  EXPECT_EQ(Measuring, 1) << "blocks are measured while the readouts are up";
  Readouts()->close();
  EXPECT_EQ(Measuring, 0) << "and only then";
}

// A key held down as an X server repeats it: after a first press, pairs of a
// release and a press at the same moment, some marked as repeats and some
// not (Qt marks a pair only when the press has arrived as it reads the
// release), then the release. Each function changes once per press, and
// quick presses each count.
TEST_F(InstrumentMenuTest, AHeldKeyActsOncePerPress) {
  MainForm->show();
  MainForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
  QWidget* bar = MainForm->TrackBar1;
  bar->setFocus();
  ulong time = 1000;  // the server's milliseconds
  const auto send = [&](bool press, Qt::Key key, bool marked) {
    const QString text = QKeySequence(key).toString().toLower();
    // As Qt delivers a press: offered as a shortcut first.
    if (press && qt_sendShortcutOverrideEvent(bar, time, key, Qt::NoModifier, text, marked)) return;
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, text,
                    marked);
    event.setTimestamp(time);
    QApplication::sendEvent(bar, &event);
  };
  constexpr int kRepeats = 12;
  // What `look` sees after the first press and after each repeat.
  const auto hold = [&](Qt::Key key, const std::function<int()>& look) {
    std::vector<int> seen;
    send(true, key, false);
    seen.push_back(look());
    time += 660;
    for (int repeat = 0; repeat < kRepeats; ++repeat, time += 40) {
      const bool marked = repeat % 3 == 1;
      send(false, key, marked);
      send(true, key, marked);
      seen.push_back(look());
    }
    send(false, key, false);
    time += 150;
    return seen;
  };
  // After the first press, 1; after each repeat, what is seen when the
  // repeat does nothing.
  const auto once = [](int unchanged) {
    std::vector<int> seen(kRepeats + 1, unchanged);
    seen.front() = 1;
    return seen;
  };

  for (const auto& [key, flag] :
       {std::pair{Qt::Key_T, &RequestedTrigger}, std::pair{Qt::Key_D, &DecibelMode},
        std::pair{Qt::Key_P, &PeakHold}}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    EXPECT_EQ(hold(key, [flag = flag] { return *flag; }), once(1));
    send(true, key, false);
    EXPECT_EQ(*flag, 0);
    time += 30;
    send(false, key, false);
    time += 30;
    send(true, key, false);
    EXPECT_EQ(*flag, 1) << "a quick second press";
    time += 30;
    send(false, key, false);
    time += 150;
  }
  // R clears the peaks, which then fill again while R is still down.
  EXPECT_EQ(hold(Qt::Key_R,
                 [] {
                   const bool cleared = HeldPeaks.empty();
                   HeldPeaks.assign(256, 50);
                   return cleared ? 1 : 0;
                 }),
            once(0));
  // M opens the readouts, which the user closes while M is still down.
  EXPECT_EQ(hold(Qt::Key_M,
                 [this] {
                   const bool shown = ReadoutsShown();
                   if (shown) Readouts()->close();
                   return shown ? 1 : 0;
                 }),
            once(0));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(InstrumentMenuTest, ChoicesAreRememberedForTheNextRun) {
  for (const QString& entry : {kTrigger, kDecibels, kPeakHold, QStringLiteral("Измерения…")}) {
    ASSERT_TRUE(ChooseInScreenMenu(entry)) << entry;
  }
  Restart();
  EXPECT_EQ(RequestedTrigger, 1);
  EXPECT_EQ(DecibelMode, 1);
  EXPECT_EQ(PeakHold, 1);
  EXPECT_TRUE(ReadoutsShown()) << "open at the end, open at the start";
  EXPECT_EQ(Measuring, 1);
  MainForm->TrackBar2->setValue(1);
  PressStartStop();
  EXPECT_EQ(sound.LastFormat().nSamplesPerSec, 32000u);
  EXPECT_EQ(WaveHeader->dwBufferLength, 1024u) << "Start opens with the trigger's buffer";

  for (const QString& entry : {kTrigger, kDecibels, kPeakHold}) {
    ASSERT_TRUE(ChooseInScreenMenu(entry)) << entry;
  }
  Readouts()->close();
  Restart();
  EXPECT_EQ(RequestedTrigger, 0);
  EXPECT_EQ(DecibelMode, 0);
  EXPECT_EQ(PeakHold, 0);
  EXPECT_FALSE(ReadoutsShown());
  EXPECT_EQ(Measuring, 0);
  EXPECT_TRUE(boxes.empty());
}

// Open when the program ends, by the power button, Ctrl+Q or the window
// manager's close, the readouts come back at the next start, once the panel
// is up, beside it. (Qt closes the windows left when the panel has gone.)
TEST_F(InstrumentMenuTest, ReadoutsOpenAtTheEndComeBackWithThePanel) {
  const std::pair<const char*, std::function<void()>> endings[] = {
      {"power", [] { MainForm->SpeedButton2->click(); }},
      {"Ctrl+Q", [] { QTest::keyClick(MainForm, Qt::Key_Q, Qt::ControlModifier); }},
      {"the window manager's close", [] { MainForm->close(); }},
  };
  for (const auto& [how, end] : endings) {
    SCOPED_TRACE(how);
    MainForm->show();
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    QTest::keyClick(MainForm, Qt::Key_M);
    ASSERT_TRUE(ReadoutsShown());
    end();
    ASSERT_FALSE(MainForm->isVisible());
    QApplication::closeAllWindows();

    TearDown();
    WindowTest::SetUp();
    EXPECT_FALSE(ReadoutsShown()) << "before the panel";
    MainForm->show();
    HandleMessages();
    ASSERT_TRUE(ReadoutsShown());
    EXPECT_FALSE(Readouts()->frameGeometry().intersects(MainForm->frameGeometry()));
    Readouts()->close();
    TearDown();
    WindowTest::SetUp();
  }
  EXPECT_TRUE(boxes.empty());
}

// Each time the readouts open, they open beside the panel where it is now:
// not where they were last, which the panel may have moved onto.
TEST_F(InstrumentMenuTest, ReadoutsOpenBesideThePanelWhereItIsNow) {
  MainForm->show();
  MainForm->move(0, 0);
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Измерения…")));
  ASSERT_TRUE(ReadoutsShown());
  const QRect first = Readouts()->frameGeometry();
  EXPECT_FALSE(first.intersects(MainForm->frameGeometry()));
  Readouts()->close();
  MainForm->move(first.topLeft());
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Измерения…")));
  EXPECT_FALSE(Readouts()->frameGeometry().intersects(MainForm->frameGeometry()))
      << "the readouts opened over the panel";
}

}  // namespace
