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
#include "app/readouts/ReadoutWindow.h"
#include "display/Row.h"
#include "display/ScreenPoint.h"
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
  // Of the submenu `submenu`, when named.
  Seen ScreenMenu(const QString& submenu = {}) {
    Seen seen;
    QMenu* menu = OpenScreenMenu();
    if (menu && !submenu.isEmpty()) {
      QMenu* inner = nullptr;
      for (QAction* action : menu->actions()) {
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

  // The entries of a submenu of the screen's menu, the same way, reached by
  // the entries `path`; empty when there is none. The menu is closed again.
  std::vector<QString> Submenu(const std::vector<QString>& path) {
    std::vector<QString> entries;
    const QMenu* menu = OpenScreenMenu();
    for (const QString& step : path) {
      const QMenu* inner = nullptr;
      for (const QAction* action : menu ? menu->actions() : QList<QAction*>{}) {
        if (action->menu() && action->text() == step) inner = action->menu();
      }
      menu = inner;
    }
    for (const QAction* action : menu ? menu->actions() : QList<QAction*>{}) {
      entries.push_back(QString::fromUtf8(action->menu()           ? "> "
                                          : !action->isCheckable() ? ""
                                          : action->isChecked()    ? "[x] "
                                                                   : "[ ] ") +
                        action->text() + " " + action->shortcut().toString());
    }
    CloseScreenMenu();
    return entries;
  }
  // The analyser's settings as the stored value of each, in the order W L F A.
  static std::vector<QString> Stored() {
    const QSettings settings(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel"));
    std::vector<QString> values;
    for (const char* key :
         {"spectrum/window", "spectrum/length", "spectrum/axis", "spectrum/averaging"}) {
      values.push_back(settings.value(QString::fromUtf8(key)).toString());
    }
    return values;
  }
  static SpectrumSettings Analysis() { return MainForm->Analyser().Settings(); }

  // Peaks held over the whole screen, as blocks would leave them.
  static void HoldSomePeaks(std::int16_t value) {
    MainForm->Peaks().Keep({}, 256);
    MainForm->Peaks().Hold(std::vector<std::int16_t>(256, value));
  }
  static bool NothingHeld() { return MainForm->Peaks().Values().empty(); }

  ReadoutWindow* Readouts() const { return MainForm->findChild<ReadoutWindow*>(); }
  bool ReadoutsShown() const { return Readouts() && Readouts()->isVisible(); }

  ScriptedWaveIn sound;
};

TEST_F(InstrumentMenuTest, EntriesShowEachFunctionsStateAndKey) {
  const Seen off = ScreenMenu();
  EXPECT_EQ(off.entries,
            (std::vector<QString>{"> Источник ", "> Развёртка ", "> Синхронизация ", "> Спектр ",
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
  HoldSomePeaks(100);
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Сбросить пики")));
  EXPECT_TRUE(NothingHeld()) << "the next block holds afresh";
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
    HoldSomePeaks(100);
    QTest::keyClick(focus, Qt::Key_R);
    EXPECT_TRUE(NothingHeld());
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
                   const bool cleared = NothingHeld();
                   HoldSomePeaks(50);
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
  // A key that steps a setting steps again on each repeat; and the arrows,
  // which move the focused track bar and with Shift the trigger level, too.
  const std::vector<int> spans =
      hold(Qt::Key_BracketRight, [] { return int{MainForm->Scope().Settings().span}; });
  EXPECT_EQ(spans[1], 2);
  EXPECT_EQ(spans.back(), 8) << "stepped on to the longest span";
  QSlider* gain = MainForm->TrackBar1;
  gain->setValue(gain->maximum());
  const std::vector<int> gains = hold(Qt::Key_Up, [gain] { return gain->value(); });
  EXPECT_NE(gains[1], gains[0]) << "a held arrow moves the track bar on";
  EXPECT_NE(gains[2], gains[1]);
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

// The analyser's settings: a submenu each, its choices checked as chosen,
// its key beside it.
TEST_F(InstrumentMenuTest, SpectrumSubmenuListsEachSettingsChoices) {
  EXPECT_EQ(Submenu({QStringLiteral("Спектр")}),
            (std::vector<QString>{"> Окно W", "> Длина L", "> Частоты F", "> Усреднение A"}));
  const std::pair<QString, std::vector<QString>> settings[] = {
      {QStringLiteral("Окно"),
       {"[x] Прямоугольное ", "[ ] Ханна ", "[ ] Блэкмана — Харриса ", "[ ] С плоской вершиной "}},
      {QStringLiteral("Длина"), {"[x] 256 ", "[ ] 1024 ", "[ ] 4096 ", "[ ] 16384 ", "[ ] 65536 "}},
      {QStringLiteral("Частоты"), {"[x] 0 … F/4 ", "[ ] 0 … F/2 ", "[ ] Логарифмическая "}},
      {QStringLiteral("Усреднение"), {"[x] Нет ", "[ ] 0,125 с ", "[ ] 1 с ", "[ ] 5 с "}},
  };
  for (const auto& [entry, choices] : settings) {
    EXPECT_EQ(Submenu({QStringLiteral("Спектр"), entry}), choices) << entry;
  }
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Блэкмана — Харриса")));
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("16384")));
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Логарифмическая")));
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("0,125 с")));
  EXPECT_EQ(
      Submenu({QStringLiteral("Спектр"), QStringLiteral("Длина")}),
      (std::vector<QString>{"[ ] 256 ", "[ ] 1024 ", "[ ] 4096 ", "[x] 16384 ", "[ ] 65536 "}));
  EXPECT_EQ(Analysis(), (SpectrumSettings{2, 3, 2, 1}));
  EXPECT_EQ(Stored(), (std::vector<QString>{"blackman-harris", "16384", "log", "0.125"}));
  HoldSomePeaks(100);
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("Прямоугольное")));
  EXPECT_TRUE(NothingHeld()) << "held peaks go with the analysis they were held on";
  EXPECT_TRUE(boxes.empty());
}

// Each key steps to the next choice, wherever the focus is, and from the
// last back to the first; each step is remembered at once.
TEST_F(InstrumentMenuTest, SpectrumKeysCycleTheirChoices) {
  MainForm->show();
  MainForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
  struct Step {
    Qt::Key key;
    SpectrumSettings after;
    std::vector<QString> stored;
  };
  const Step steps[] = {
      {Qt::Key_W, {1, 0, 0, 0}, {"hann", "", "", ""}},
      {Qt::Key_W, {2, 0, 0, 0}, {"blackman-harris", "", "", ""}},
      {Qt::Key_W, {3, 0, 0, 0}, {"flat-top", "", "", ""}},
      {Qt::Key_W, {0, 0, 0, 0}, {"rectangle", "", "", ""}},
      {Qt::Key_L, {0, 1, 0, 0}, {"rectangle", "1024", "", ""}},
      {Qt::Key_L, {0, 2, 0, 0}, {"rectangle", "4096", "", ""}},
      {Qt::Key_L, {0, 3, 0, 0}, {"rectangle", "16384", "", ""}},
      {Qt::Key_L, {0, 4, 0, 0}, {"rectangle", "65536", "", ""}},
      {Qt::Key_L, {0, 0, 0, 0}, {"rectangle", "256", "", ""}},
      {Qt::Key_F, {0, 0, 1, 0}, {"rectangle", "256", "half", ""}},
      {Qt::Key_F, {0, 0, 2, 0}, {"rectangle", "256", "log", ""}},
      {Qt::Key_F, {0, 0, 0, 0}, {"rectangle", "256", "quarter", ""}},
      {Qt::Key_A, {0, 0, 0, 1}, {"rectangle", "256", "quarter", "0.125"}},
      {Qt::Key_A, {0, 0, 0, 2}, {"rectangle", "256", "quarter", "1"}},
      {Qt::Key_A, {0, 0, 0, 3}, {"rectangle", "256", "quarter", "5"}},
      {Qt::Key_A, {0, 0, 0, 0}, {"rectangle", "256", "quarter", "0"}},
  };
  QWidget* const focuses[] = {MainForm->TrackBar1, MainForm->TrackBar2, MainForm};
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    QWidget* focus = focuses[k % std::size(focuses)];
    focus->setFocus();
    QTest::keyClick(focus, steps[k].key);
    EXPECT_EQ(Analysis(), steps[k].after) << "step " << k;
    EXPECT_EQ(Stored(), steps[k].stored) << "step " << k;
  }
  EXPECT_EQ(MainForm->TrackBar1->value(), 0) << "no key reaches the track bars";
  EXPECT_EQ(MainForm->TrackBar2->value(), 0);
}

TEST_F(InstrumentMenuTest, SpectrumSettingsAreRememberedForTheNextRun) {
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("С плоской вершиной")));
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("65536")));
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("0 … F/2")));
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("5 с")));
  Restart();
  EXPECT_EQ(Analysis(), (SpectrumSettings{3, 4, 1, 3}));
  EXPECT_EQ(Submenu({QStringLiteral("Спектр"), QStringLiteral("Частоты")}),
            (std::vector<QString>{"[ ] 0 … F/4 ", "[x] 0 … F/2 ", "[ ] Логарифмическая "}));

  // A value this version does not know is its setting's first choice.
  {
    QSettings settings(QStringLiteral("Tarvisk"), QStringLiteral("Ombrel"));
    settings.setValue(QStringLiteral("spectrum/window"), QStringLiteral("kaiser"));
    settings.setValue(QStringLiteral("spectrum/length"), 4096);
    settings.setValue(QStringLiteral("spectrum/averaging"), QStringLiteral("2"));
  }
  Restart();
  EXPECT_EQ(Analysis(), (SpectrumSettings{0, 2, 1, 0}));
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
  const auto levelAt = [](int row) {
    return static_cast<std::int32_t>(
        std::lround(ValueAtRow(row, GainDivisor, OscilloscopeScale(ScreenHeight))));
  };

  for (int i = 0; i < 3; ++i) QTest::keyClick(focus, Qt::Key_BracketRight);
  QTest::keyClick(focus, Qt::Key_BracketLeft);
  EXPECT_EQ(MainForm->Scope().SpanMs(), 20);
  for (int i = 0; i < 12; ++i) QTest::keyClick(focus, Qt::Key_BracketRight);
  EXPECT_EQ(MainForm->Scope().SpanMs(), 2000) << "stops at the longest";
  EXPECT_EQ(MainForm->Label12->text(), QStringLiteral("время, с"));
  QTest::keyClick(focus, Qt::Key_BracketLeft);
  QTest::keyClick(focus, Qt::Key_S);
  QTest::keyClick(focus, Qt::Key_O);
  QTest::keyClick(focus, Qt::Key_O);
  ASSERT_TRUE(ChooseInScreenMenu(QStringLiteral("50 %")));
  EXPECT_EQ(MainForm->Scope().Settings(), (ScopeSettings{7, 1, 2, 2, 0}));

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
