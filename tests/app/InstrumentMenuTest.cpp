// The screen's menu of the instrument: the sources in a submenu, beside it
// the functions with their keys and states (as a screen reader reads them),
// the keys working wherever the focus is, and every choice remembered for
// the next run.
#include <QAccessible>
#include <QSettings>
#include <QSlider>
#include <QTest>

#include "app/InstrumentState.h"
#include "app/ReadoutWindow.h"
#include "display/Row.h"
#include "display/ScreenPoint.h"
#include "tests/support/ScriptedWaveIn.h"
#include "tests/support/WindowTest.h"

namespace {

// Drives the instrument through its screen menu and its keys, then checks the global flags, the
// scope settings and the stored settings that result. ScreenMenu turns a menu into plain strings,
// once from its actions and once from the accessibility interface, so a test can compare a whole
// menu in one go. Restart ends the window and builds it again with the stored settings kept, and
// that is how the last two tests check that choices carry over. The texts here must match the
// captions exactly, since ScreenMenu finds a submenu by its text.
const QString kDefault = QStringLiteral("По умолчанию");
const QString kTrigger = QStringLiteral("Синхронизация");
const QString kDecibels = QStringLiteral("Спектр в дБ");
const QString kPeakHold = QStringLiteral("Удержание пиков");

class InstrumentMenuTest : public WindowTest {
 protected:
  void SetUp() override {
    // Must come before the base SetUp, which builds the window: choices left by an earlier test
    // would otherwise be taken up by it.
    QSettings(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel")).clear();
    sound.SetSources({{"mic", "Microphone"}});
    WindowTest::SetUp();
  }
  WaveInService* Service() override { return &sound; }

  // The program ends and starts again.
  void Restart() {
    TearDown();
    // Calls the base SetUp and not this class's own, which would clear the settings that the next
    // run is meant to find. The same ScriptedWaveIn serves both runs.
    WindowTest::SetUp();
  }

  // The entries of the screen's menu as "text key", "[x]" or "[ ]" before
  // a checkable one, "> " before a submenu; and what a screen reader reads
  // of each checkable one, the same way. The menu is closed again.
  struct Seen {
    std::vector<QString> entries;
    std::vector<QString> accessible;
  };
  // Of the submenu `submenu`, when named.
  Seen ScreenMenu(const QString& submenu = {}) {
    Seen seen;
    QMenu* menu = OpenScreenMenu();
    if (menu && !submenu.isEmpty()) {
      QMenu* inner = nullptr;
      for (QAction* action : menu->actions()) {
        // Only an action that carries a menu counts. With no match inner stays null, and the
        // result comes back empty.
        if (action->menu() && action->text() == submenu) inner = action->menu();
      }
      menu = inner;
    }
    if (!menu) {
      CloseScreenMenu();
      return seen;
    }
    const auto mark = [](bool checkable, bool checked) {
      return QString::fromUtf8(!checkable ? "" : checked ? "[x] " : "[ ] ");
    };
    for (const QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      // The space before the key is added even when there is none, so a submenu without a key
      // reads "> Источник " with the blank at its end.
      seen.entries.push_back((action->menu() ? "> " : "") +
                             mark(action->isCheckable(), action->isChecked()) + action->text() +
                             " " + action->shortcut().toString());
    }
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(menu);
    // Read from the accessibility tree and not from the QAction, so a wrong state told to a screen
    // reader shows up even where the action itself is right. A null interface leaves the list
    // empty.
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

  // Looked up anew at each call, as Restart replaces the window; null while the window has no
  // readouts child.
  ReadoutWindow* Readouts() const { return MainForm->findChild<ReadoutWindow*>(); }
  bool ReadoutsShown() const { return Readouts() && Readouts()->isVisible(); }

  ScriptedWaveIn sound;
};

TEST_F(InstrumentMenuTest, EntriesShowEachFunctionsStateAndKey) {
  const Seen off = ScreenMenu();
  EXPECT_EQ(off.entries,
            (std::vector<QString>{"> Источник ", "> Развёртка ", "> Синхронизация ",
                                  "[ ] Спектр в дБ D", "[ ] Удержание пиков P", "Сбросить пики R",
                                  "Измерения… M", "Сохранить отсчёты Ctrl+Shift+S"}));
  EXPECT_EQ(off.accessible, (std::vector<QString>{"[ ] Спектр в дБ", "[ ] Удержание пиков"}));
  EXPECT_EQ(ScreenMenu(kTrigger).entries,
            (std::vector<QString>{"[ ] Синхронизация T", "> Фронт S", "> Положение ", "> Режим O",
                                  "Уровень выше Shift+Up", "Уровень ниже Shift+Down",
                                  "Уровень на ноль Shift+Home"}));
  EXPECT_EQ(ScreenMenu(kTrigger).accessible, (std::vector<QString>{"[ ] Синхронизация"}));
  EXPECT_EQ(ScreenMenu(QStringLiteral("Развёртка")).entries,
            (std::vector<QString>{"> Время на экране "}));
  QMenu* sources = OpenSourceMenu();
  ASSERT_TRUE(sources);
  EXPECT_EQ(sources->actions().front()->text(), kDefault);
  CloseScreenMenu();

  // Each of the three starts off, so choosing it once turns it on. kTrigger names both a submenu
  // and the switch inside it; the check of RequestedTrigger shows that the switch was reached.
  for (const QString& entry : {kTrigger, kDecibels, kPeakHold}) {
    ASSERT_TRUE(ChooseInScreenMenu(entry)) << entry;
  }
  EXPECT_EQ(RequestedTrigger, 1);
  EXPECT_EQ(DecibelMode, 1);
  EXPECT_EQ(PeakHold, 1);
  const Seen on = ScreenMenu();
  EXPECT_EQ(on.accessible, (std::vector<QString>{"[x] Спектр в дБ", "[x] Удержание пиков"}));
  EXPECT_EQ(ScreenMenu(kTrigger).accessible, (std::vector<QString>{"[x] Синхронизация"}));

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
  // Qt delivers shortcuts only to an active window, so the key presses have to wait for this.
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
      // The second press puts the flag back to 0, the value the next focus widget's round starts
      // from.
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
  // Position 1 asks for 32000 samples a second, and the remembered trigger has to show in the
  // buffer length as soon as Start opens the device.
  MainForm->TrackBar2->setValue(1);
  PressStartStop();
  EXPECT_EQ(sound.LastFormat().nSamplesPerSec, 32000u);
  EXPECT_EQ(WaveHeader->dwBufferLength, 1024u) << "Start opens with the trigger's buffer";

  // The second round turns everything off again: a restart that merely switched the functions on
  // would pass the first round but not this one.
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

// The time base's and the trigger's keys wherever the focus is, a middle
// click on the screen, and every choice kept in the settings file under
// its own key and taken up by the next run.
TEST_F(InstrumentMenuTest, TimeAndTriggerKeysAndTheirChoicesAreRemembered) {
  MainForm->show();
  MainForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
  QWidget* focus = MainForm->TrackBar1;
  focus->setFocus();
  const auto level = [] { return MainForm->Scope().Settings().level; };
  // The sample value at a screen row, worked out from the present gain and screen height, so the
  // level checks hold no fixed numbers of their own.
  const auto levelAt = [](int row) {
    return static_cast<std::int32_t>(
        std::lround(ValueAtRow(row, GainDivisor, OscilloscopeScale(ScreenHeight))));
  };

  for (int i = 0; i < 3; ++i) QTest::keyClick(focus, Qt::Key_BracketRight);
  QTest::keyClick(focus, Qt::Key_BracketLeft);
  EXPECT_EQ(MainForm->Scope().SpanMs(), 20);
  // The presses run on past the longest span, and the surplus ones must not wrap round. The single
  // step back further down then gives 1000 ms, the value looked for in the file.
  for (int i = 0; i < 12; ++i) QTest::keyClick(focus, Qt::Key_BracketRight);
  EXPECT_EQ(MainForm->Scope().SpanMs(), 2000) << "stops at the longest";
  EXPECT_EQ(MainForm->Label12->text(), QStringLiteral("время, с"));
  QTest::keyClick(focus, Qt::Key_BracketLeft);
  QTest::keyClick(focus, Qt::Key_S);
  QTest::keyClick(focus, Qt::Key_O);
  QTest::keyClick(focus, Qt::Key_O);
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("50 %")));
  // Compared as a whole, so a key that also disturbed some other setting fails here: S was pressed
  // once, O twice, and the level is still 0.
  EXPECT_EQ(MainForm->Scope().Settings(), (ScopeSettings{7, 1, 2, 2, 0}));

  // Rows count downwards from the top, so a higher level has a smaller row number. Shift+Up gives
  // zeroRow - 1, and two Shift+Down from there give zeroRow + 1.
  const std::int32_t zeroRow = RowOf(0, GainDivisor, OscilloscopeScale(ScreenHeight));
  QTest::keyClick(focus, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(level(), levelAt(zeroRow - 1)) << "one row up";
  QTest::keyClick(focus, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(focus, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(level(), levelAt(zeroRow + 1)) << "two rows down";
  QTest::keyClick(focus, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(level(), 0);
  QTest::mouseClick(MainForm->Image1, Qt::MiddleButton, {}, QPoint(100, 30));
  EXPECT_EQ(level(), levelAt(30)) << "where the middle button clicked";
  EXPECT_EQ(MainForm->TrackBar1->value(), 0) << "no key reaches the track bars";

  const QSettings file(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel"));
  EXPECT_EQ(file.value(QStringLiteral("scope/span")).toString(), QStringLiteral("1000"));
  EXPECT_EQ(file.value(QStringLiteral("trigger/slope")).toString(), QStringLiteral("falling"));
  EXPECT_EQ(file.value(QStringLiteral("trigger/position")).toString(), QStringLiteral("50"));
  EXPECT_EQ(file.value(QStringLiteral("trigger/mode")).toString(), QStringLiteral("single"));
  EXPECT_EQ(file.value(QStringLiteral("trigger/level")).toInt(), levelAt(30));
  const ScopeSettings chosen = MainForm->Scope().Settings();
  Restart();
  EXPECT_EQ(MainForm->Scope().Settings(), chosen);
  EXPECT_EQ(MainForm->Label12->text(), QStringLiteral("время, с")) << "the ruler too";
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
