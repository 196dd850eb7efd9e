// The screen's menu, the functions' keys and their remembered choices. The
// entries are listed once, and the menu, the keys and the settings are all
// made from the lists.
#include "app/InstrumentMenu.h"

#include <QMenu>
#include <cstdint>
#include <vector>

#include "app/InstrumentState.h"
#include "app/ProgramSettings.h"
#include "app/SourceMenu.h"
#include "app/TMainForm.h"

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
}

bool ReadoutsWereOpen() { return ProgramSettings().value(kReadoutsSetting).toBool(); }

void ForgetReadouts() { ProgramSettings().setValue(kReadoutsSetting, false); }

std::vector<FunctionKey> FunctionKeys() {
  std::vector<FunctionKey> keys;
  for (const Switch& function : kSwitches) {
    keys.push_back({function.key, [&function] { Flip(function); }});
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
