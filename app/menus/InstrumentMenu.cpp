// The screen's menu, the functions' keys and their remembered choices. The
// entries are listed once, each with the submenu it stands in, and the
// menu, the keys and the settings are all made from the lists.
#include "app/menus/InstrumentMenu.h"

#include <QActionGroup>
#include <QMenu>
#include <algorithm>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "app/menus/ProgramSettings.h"
#include "app/menus/SourceMenu.h"
#include "capture/SpectrumSettings.h"
#include "display/SpanPlacement.h"

namespace {

// The submenus of the time base, the trigger and the analyser, in the
// menu's order; an entry listed with null stands in the menu itself.
const char* const kSubmenus[] = {kTimeSubmenu, kTriggerSubmenu, kSpectrumSubmenu};

// A function that is on or off: its entry, its key, its flag in the
// instrument state and its key in the settings.
struct Switch {
  const char* submenu;
  const char* entry;
  QKeyCombination key;
  std::int32_t* flag;
  const char* setting;
};

const Switch kSwitches[] = {
    {kTriggerSubmenu, kTriggerEntry, Qt::Key_T, &RequestedTrigger, "functions/trigger"},
    {nullptr, kDecibelEntry, Qt::Key_D, &DecibelMode, "functions/decibels"},
    {nullptr, kPeakHoldEntry, Qt::Key_P, &PeakHold, "functions/peakHold"},
};
const QString kReadoutsSetting = QStringLiteral("functions/readouts");
const QString kLevelSetting = QStringLiteral("trigger/level");

// The next block starts the hold afresh.
void RestartPeakHold() { MainForm->Peaks().Clear(); }

// While capturing, the trigger takes effect at the next block, through the
// reopen that a changed trigger asks for; the others at once.
void Flip(const Switch& function) {
  *function.flag = *function.flag == 1 ? 0 : 1;
  ProgramSettings().setValue(QString::fromUtf8(function.setting), *function.flag == 1);
  if (function.flag == &PeakHold) RestartPeakHold();
}

// One choice of a setting: its entry and its value in the settings file.
struct Option {
  const char* entry;
  const char* stored;
};

// Where a choice is held: in the time base and trigger's settings, or in
// the analyser's.
using Position = std::variant<std::uint8_t ScopeSettings::*, std::uint8_t SpectrumSettings::*>;

// A setting of a few choices: its submenu, its entry (a submenu of its
// choices), the key that cycles through them (none: Key_unknown), its key
// in the settings, where the settings hold its position, and its choices in
// the order of their list (kSpansMs, TriggerSlope, kTriggerPositions,
// TriggerMode, and the lists in SpectrumSettings.h).
struct Choice {
  const char* submenu;
  const char* entry;
  QKeyCombination key;
  const char* setting;
  Position position;
  std::span<const Option> options;
};

constexpr Option kSpanOptions[] = {{"256 отсчётов", "0"}, {"10 мс", "10"},   {"20 мс", "20"},
                                   {"50 мс", "50"},       {"100 мс", "100"}, {"200 мс", "200"},
                                   {"500 мс", "500"},     {"1 с", "1000"},   {"2 с", "2000"}};
constexpr Option kSlopeOptions[] = {{"Нарастающий", "rising"}, {"Спадающий", "falling"}};
constexpr Option kPositionOptions[] = {{"0 %", "0"}, {"10 %", "10"}, {"50 %", "50"}};
constexpr Option kModeOptions[] = {
    {"Авто", "auto"}, {"Ждущий", "normal"}, {"Однократный", "single"}};
static_assert(std::size(kSpanOptions) == kSpansMs.size());
static_assert(std::size(kPositionOptions) == kTriggerPositions.size());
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
    {kTimeSubmenu, kSpanEntry, {}, "scope/span", &ScopeSettings::span, kSpanOptions},
    {kTriggerSubmenu, "Фронт", Qt::Key_S, "trigger/slope", &ScopeSettings::slope, kSlopeOptions},
    {kTriggerSubmenu,
     "Положение",
     {},
     "trigger/position",
     &ScopeSettings::position,
     kPositionOptions},
    {kTriggerSubmenu, "Режим", Qt::Key_O, "trigger/mode", &ScopeSettings::mode, kModeOptions},
    {kSpectrumSubmenu, "Окно", Qt::Key_W, "spectrum/window", &SpectrumSettings::window,
     kWindowOptions},
    {kSpectrumSubmenu, "Длина", Qt::Key_L, "spectrum/length", &SpectrumSettings::length,
     kLengthOptions},
    {kSpectrumSubmenu, "Частоты", Qt::Key_F, "spectrum/axis", &SpectrumSettings::axis,
     kAxisOptions},
    {kSpectrumSubmenu, "Усреднение", Qt::Key_A, "spectrum/averaging", &SpectrumSettings::averaging,
     kAveragingOptions},
};

// The settings a choice's position is held in, as they are now.
ScopeSettings Current(std::uint8_t ScopeSettings::*) { return MainForm->Scope().Settings(); }
SpectrumSettings Current(std::uint8_t SpectrumSettings::*) {
  return MainForm->Analyser().Settings();
}
void Apply(const ScopeSettings& settings) { MainForm->ChooseScope(settings); }
void Apply(const SpectrumSettings& settings) { MainForm->ChooseAnalysis(settings); }

std::size_t Chosen(const Choice& choice) {
  return std::visit([](auto position) -> std::size_t { return Current(position).*position; },
                    choice.position);
}

// Takes choice `index` of `choice` and remembers it.
void Choose(const Choice& choice, std::size_t index) {
  index %= choice.options.size();
  ProgramSettings().setValue(QString::fromUtf8(choice.setting),
                             QString::fromUtf8(choice.options[index].stored));
  std::visit(
      [index](auto position) {
        auto settings = Current(position);
        settings.*position = static_cast<std::uint8_t>(index);
        Apply(settings);
      },
      choice.position);
}

void Cycle(const Choice& choice) { Choose(choice, Chosen(choice) + 1u); }

// The time per screen a step shorter (-1) or longer (+1), stopping at
// either end.
void StepSpan(int steps) {
  const Choice& span = kChoices[0];
  const int now = static_cast<int>(Chosen(span));
  const int last = static_cast<int>(span.options.size()) - 1;
  Choose(span, static_cast<std::size_t>(std::clamp(now + steps, 0, last)));
}

// The remembered choice of each setting; one the file does not name (none
// yet, or a value this version does not know) is the first.
struct Remembered {
  ScopeSettings scope;
  SpectrumSettings analysis;

  std::uint8_t& operator[](std::uint8_t ScopeSettings::*position) { return scope.*position; }
  std::uint8_t& operator[](std::uint8_t SpectrumSettings::*position) { return analysis.*position; }
};

Remembered RememberedChoices(const QSettings& settings) {
  Remembered remembered;
  for (const Choice& choice : kChoices) {
    const QString stored = settings.value(QString::fromUtf8(choice.setting)).toString();
    for (std::size_t k = 0; k < choice.options.size(); ++k) {
      if (stored == QString::fromUtf8(choice.options[k].stored)) {
        std::visit([&](auto position) { remembered[position] = static_cast<std::uint8_t>(k); },
                   choice.position);
      }
    }
  }
  remembered.scope.level =
      std::clamp(settings.value(kLevelSetting, 0).toInt(), -kTriggerLevelLimit, kTriggerLevelLimit);
  return remembered;
}

void ShowReadouts() {
  ProgramSettings().setValue(kReadoutsSetting, true);
  MainForm->ShowReadouts();
}

// An entry that does something once: its submenu, its entry, its key, what
// it does, whether a separator stands before it, and whether its key
// repeats while held.
struct Command {
  const char* submenu;
  const char* entry;
  QKeyCombination key;
  void (*action)();
  bool separated;
  bool repeats = false;
};

const Command kCommands[] = {
    {kTriggerSubmenu, "Уровень выше", Qt::SHIFT | Qt::Key_Up, [] { MainForm->StepTriggerLevel(1); },
     true, true},
    {kTriggerSubmenu, "Уровень ниже", Qt::SHIFT | Qt::Key_Down,
     [] { MainForm->StepTriggerLevel(-1); }, false, true},
    {kTriggerSubmenu, "Уровень на ноль", Qt::SHIFT | Qt::Key_Home, [] { ChooseTriggerLevel(0); },
     false},
    {nullptr, kPeakResetEntry, Qt::Key_R, RestartPeakHold, false},
    {nullptr, kReadoutsEntry, Qt::Key_M, ShowReadouts, true},
    {nullptr, kSaveSamplesEntry, Qt::CTRL | Qt::SHIFT | Qt::Key_S, [] { MainForm->SaveSamples(); },
     true},
};

// Keys without an entry of their own: they step a setting listed above.
const FunctionKey kStepKeys[] = {
    {Qt::Key_BracketLeft, [] { StepSpan(-1); }, true},
    {Qt::Key_BracketRight, [] { StepSpan(1); }, true},
};

void ShowKey(QAction& action, QKeyCombination key) {
  if (key.key() == Qt::Key_unknown) return;
  // Shown beside the entry and active while the menu is up; the window's
  // own shortcut serves when it is not.
  action.setShortcut(QKeySequence(key));
  action.setShortcutVisibleInContextMenu(true);
}

QAction* AddEntry(QMenu& menu, const char* text, QKeyCombination key) {
  QAction* action = menu.addAction(QString::fromUtf8(text));
  ShowKey(*action, key);
  return action;
}

// The submenu an entry stands in, made before the entries.
QMenu& Place(QMenu& menu, const char* submenu) {
  if (!submenu) return menu;
  return *menu.findChild<QMenu*>(QString::fromUtf8(submenu), Qt::FindDirectChildrenOnly);
}

void AddChoice(QMenu& menu, const Choice& choice) {
  QMenu& options = *Place(menu, choice.submenu).addMenu(QString::fromUtf8(choice.entry));
  // The key cycles from the window's own shortcut; the submenu's entry
  // opens its choices.
  ShowKey(*options.menuAction(), choice.key);
  auto* group = new QActionGroup(&options);
  const std::size_t chosen = Chosen(choice);
  for (std::size_t k = 0; k < choice.options.size(); ++k) {
    QAction* action = options.addAction(QString::fromUtf8(choice.options[k].entry));
    action->setCheckable(true);
    action->setChecked(k == chosen);
    group->addAction(action);
    QObject::connect(action, &QAction::triggered, &menu, [&choice, k] { Choose(choice, k); });
  }
}

}  // namespace

void FillInstrumentMenu(QMenu& menu) {
  FillSourceMenu(*menu.addMenu(QString::fromUtf8(kSourceSubmenu)));
  for (const char* submenu : kSubmenus) {
    menu.addMenu(QString::fromUtf8(submenu))->setObjectName(QString::fromUtf8(submenu));
  }
  menu.addSeparator();
  for (const Switch& function : kSwitches) {
    QAction* action = AddEntry(Place(menu, function.submenu), function.entry, function.key);
    action->setCheckable(true);
    action->setChecked(*function.flag == 1);
    QObject::connect(action, &QAction::triggered, &menu, [&function] { Flip(function); });
  }
  for (const Choice& choice : kChoices) AddChoice(menu, choice);
  for (const Command& command : kCommands) {
    QMenu& place = Place(menu, command.submenu);
    if (command.separated) place.addSeparator();
    QObject::connect(AddEntry(place, command.entry, command.key), &QAction::triggered, &menu,
                     command.action);
  }
}

void RestoreFunctions() {
  const QSettings settings = ProgramSettings();
  for (const Switch& function : kSwitches) {
    *function.flag = settings.value(QString::fromUtf8(function.setting)).toBool() ? 1 : 0;
  }
  const Remembered remembered = RememberedChoices(settings);
  MainForm->ChooseScope(remembered.scope);
  MainForm->ChooseAnalysis(remembered.analysis);
}

bool ReadoutsWereOpen() { return ProgramSettings().value(kReadoutsSetting).toBool(); }

void ForgetReadouts() { ProgramSettings().setValue(kReadoutsSetting, false); }

void ChooseTriggerLevel(std::int32_t level) {
  ScopeSettings settings = MainForm->Scope().Settings();
  settings.level = std::clamp(level, -kTriggerLevelLimit, kTriggerLevelLimit);
  ProgramSettings().setValue(kLevelSetting, settings.level);
  MainForm->ChooseScope(settings);
}

std::vector<FunctionKey> FunctionKeys() {
  std::vector<FunctionKey> keys;
  for (const Switch& function : kSwitches) {
    keys.push_back({function.key, [&function] { Flip(function); }});
  }
  for (const Choice& choice : kChoices) {
    if (choice.key.key() != Qt::Key_unknown)
      keys.push_back({choice.key, [&choice] { Cycle(choice); }});
  }
  for (const Command& command : kCommands) {
    keys.push_back({command.key, command.action, command.repeats});
  }
  keys.insert(keys.end(), std::begin(kStepKeys), std::end(kStepKeys));
  return keys;
}

void TMainForm::Image1ContextPopup(QObject*, const QPoint& at) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  FillInstrumentMenu(*menu);
  menu->popup(Image1->mapToGlobal(at));
}
