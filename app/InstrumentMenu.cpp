// The screen's menu, the functions' keys and their remembered choices. The
// entries are listed once, and the menu, the keys and the settings are all
// made from the lists.
#include "app/InstrumentMenu.h"

#include <QActionGroup>
#include <QMenu>
#include <cstdint>
#include <span>
#include <vector>

#include "app/InstrumentState.h"
#include "app/ProgramSettings.h"
#include "app/SourceMenu.h"
#include "app/TMainForm.h"
#include "capture/SpectrumSettings.h"

namespace {

// A function that is on or off: its entry, its key, its flag in the
// instrument state and its key in the settings.
struct Switch {
  const char* entry;
  Qt::Key key;
  std::int32_t* flag;
  const char* setting;
};

const Switch kSwitches[] = {
    {kTriggerEntry, Qt::Key_T, &RequestedTrigger, "functions/trigger"},
    {kDecibelEntry, Qt::Key_D, &DecibelMode, "functions/decibels"},
    {kPeakHoldEntry, Qt::Key_P, &PeakHold, "functions/peakHold"},
};
const QString kReadoutsSetting = QStringLiteral("functions/readouts");

// The next block starts the hold afresh.
void RestartPeakHold() { HeldPeaks.clear(); }

// While capturing, the trigger takes effect at the next block, through the
// reopen that a changed trigger asks for; the others at once.
void Flip(const Switch& function) {
  *function.flag = *function.flag == 1 ? 0 : 1;
  ProgramSettings().setValue(QString::fromUtf8(function.setting), *function.flag == 1);
  if (function.flag == &PeakHold) RestartPeakHold();
}

void ShowReadouts() {
  ProgramSettings().setValue(kReadoutsSetting, true);
  MainForm->ShowReadouts();
}

// An entry that does something once: its entry, its key, what it does, and
// whether a separator stands before it.
struct Command {
  const char* entry;
  Qt::Key key;
  void (*action)();
  bool separated;
};

const Command kCommands[] = {
    {kPeakResetEntry, Qt::Key_R, RestartPeakHold, false},
    {kReadoutsEntry, Qt::Key_M, ShowReadouts, true},
};

// One choice of a setting: its entry and its value in the settings file.
struct Option {
  const char* entry;
  const char* stored;
};

// A setting of the analyser with a few choices, which its key cycles
// through: its submenu's entry, its key, its key in the settings, where the
// analyser's settings hold its position, and its choices in the order of
// the lists in SpectrumSettings.h.
struct Choice {
  const char* entry;
  Qt::Key key;
  const char* setting;
  std::uint8_t SpectrumSettings::*position;
  std::span<const Option> options;
};

constexpr Option kWindowOptions[] = {{"Прямоугольное", "rectangle"},
                                     {"Ханна", "hann"},
                                     {"Блэкмана — Харриса", "blackman-harris"},
                                     {"С плоской вершиной", "flat-top"}};
constexpr Option kLengthOptions[] = {
    {"256", "256"}, {"1024", "1024"}, {"4096", "4096"}, {"16384", "16384"}, {"65536", "65536"}};
constexpr Option kAxisOptions[] = {
    {"0 … F/4", "quarter"}, {"0 … F/2", "half"}, {"Логарифмическая", "log"}};
constexpr Option kAveragingOptions[] = {
    {"Нет", "0"}, {"0,125 с", "0.125"}, {"1 с", "1"}, {"5 с", "5"}};
static_assert(std::size(kWindowOptions) == kWindowChoices.size());
static_assert(std::size(kLengthOptions) == kLengthChoices.size());
static_assert(std::size(kAxisOptions) == kAxisChoices.size());
static_assert(std::size(kAveragingOptions) == kAveragingChoices.size());

const Choice kChoices[] = {
    {"Окно", Qt::Key_W, "spectrum/window", &SpectrumSettings::window, kWindowOptions},
    {"Длина", Qt::Key_L, "spectrum/length", &SpectrumSettings::length, kLengthOptions},
    {"Частоты", Qt::Key_F, "spectrum/axis", &SpectrumSettings::axis, kAxisOptions},
    {"Усреднение", Qt::Key_A, "spectrum/averaging", &SpectrumSettings::averaging,
     kAveragingOptions},
};

// Takes choice `index` of `choice` and remembers it.
void Choose(const Choice& choice, std::size_t index) {
  SpectrumSettings settings = MainForm->Analyser().Settings();
  settings.*choice.position = static_cast<std::uint8_t>(index % choice.options.size());
  ProgramSettings().setValue(QString::fromUtf8(choice.setting),
                             QString::fromUtf8(choice.options[settings.*choice.position].stored));
  MainForm->ChooseAnalysis(settings);
}

void Cycle(const Choice& choice) {
  Choose(choice, MainForm->Analyser().Settings().*choice.position + 1u);
}

// The remembered choice of each setting; one the file does not name (none
// yet, or a value this version does not know) is the first.
SpectrumSettings RememberedAnalysis(const QSettings& settings) {
  SpectrumSettings analysis;
  for (const Choice& choice : kChoices) {
    const QString stored = settings.value(QString::fromUtf8(choice.setting)).toString();
    for (std::size_t k = 0; k < choice.options.size(); ++k) {
      if (stored == QString::fromUtf8(choice.options[k].stored)) {
        analysis.*choice.position = static_cast<std::uint8_t>(k);
      }
    }
  }
  return analysis;
}

QAction* AddEntry(QMenu& menu, const char* text, Qt::Key key) {
  QAction* action = menu.addAction(QString::fromUtf8(text));
  // Shown beside the entry and active while the menu is up; the window's
  // own shortcut serves when it is not.
  action->setShortcut(QKeySequence(key));
  action->setShortcutVisibleInContextMenu(true);
  return action;
}

}  // namespace

void FillInstrumentMenu(QMenu& menu) {
  FillSourceMenu(*menu.addMenu(QString::fromUtf8(kSourceSubmenu)));
  menu.addSeparator();
  for (const Switch& function : kSwitches) {
    QAction* action = AddEntry(menu, function.entry, function.key);
    action->setCheckable(true);
    action->setChecked(*function.flag == 1);
    QObject::connect(action, &QAction::triggered, &menu, [&function] { Flip(function); });
  }
  QMenu& spectrum = *menu.addMenu(QString::fromUtf8(kSpectrumSubmenu));
  for (const Choice& choice : kChoices) {
    QMenu& options = *spectrum.addMenu(QString::fromUtf8(choice.entry));
    // The key shows beside the setting; it cycles from the window's own
    // shortcut, the submenu's entry opening its choices.
    options.menuAction()->setShortcut(QKeySequence(choice.key));
    options.menuAction()->setShortcutVisibleInContextMenu(true);
    auto* group = new QActionGroup(&options);
    const std::size_t chosen = MainForm->Analyser().Settings().*choice.position;
    for (std::size_t k = 0; k < choice.options.size(); ++k) {
      QAction* action = options.addAction(QString::fromUtf8(choice.options[k].entry));
      action->setCheckable(true);
      action->setChecked(k == chosen);
      group->addAction(action);
      QObject::connect(action, &QAction::triggered, &menu, [&choice, k] { Choose(choice, k); });
    }
  }
  for (const Command& command : kCommands) {
    if (command.separated) menu.addSeparator();
    QObject::connect(AddEntry(menu, command.entry, command.key), &QAction::triggered, &menu,
                     command.action);
  }
}

void RestoreFunctions() {
  const QSettings settings = ProgramSettings();
  for (const Switch& function : kSwitches) {
    *function.flag = settings.value(QString::fromUtf8(function.setting)).toBool() ? 1 : 0;
  }
  MainForm->ChooseAnalysis(RememberedAnalysis(settings));
}

bool ReadoutsWereOpen() { return ProgramSettings().value(kReadoutsSetting).toBool(); }

void ForgetReadouts() { ProgramSettings().setValue(kReadoutsSetting, false); }

std::vector<FunctionKey> FunctionKeys() {
  std::vector<FunctionKey> keys;
  for (const Switch& function : kSwitches) {
    keys.push_back({function.key, [&function] { Flip(function); }});
  }
  for (const Choice& choice : kChoices) {
    keys.push_back({choice.key, [&choice] { Cycle(choice); }});
  }
  for (const Command& command : kCommands) keys.push_back({command.key, command.action});
  return keys;
}

void TMainForm::Image1ContextPopup(QObject*, const QPoint& at) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  FillInstrumentMenu(*menu);
  menu->popup(Image1->mapToGlobal(at));
}
