// The screen's menu of sound sources and the remembered choice.
#include "app/menus/SourceMenu.h"

#include <QActionGroup>
#include <QCollator>
#include <QLocale>
#include <QMenu>
#include <algorithm>
#include <vector>

#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "app/menus/ProgramSettings.h"
#include "app/menus/SourceOrder.h"
#include "platform/wavein/SoundSources.h"
#include "platform/wavein/WaveIn.h"

namespace {

// The source's key in the settings: the server's name for the source, empty
// for its default.
const QString kSourceKey = QStringLiteral("capture/source");

void TellService(const std::string& name) {
  if (SoundSources* sources = CurrentWaveInService().Sources()) sources->SetChosen(name);
}

}  // namespace

void FillSourceMenu(QMenu& menu) {
  SoundSources* service = CurrentWaveInService().Sources();
  const std::vector<SourceInfo> sources = service ? service->List() : std::vector<SourceInfo>{};
  // A remembered source that is not there now is not what capture uses:
  // the default is, until the source comes back.
  const bool listed = std::ranges::any_of(
      sources, [](const SourceInfo& source) { return source.name == RequestedSource; });
  const std::string current = listed ? RequestedSource : std::string();

  auto* group = new QActionGroup(&menu);
  auto add = [&](const QString& text, const std::string& name) {
    QAction* action = menu.addAction(text);
    action->setCheckable(true);
    action->setChecked(name == current);
    group->addAction(action);
    QObject::connect(action, &QAction::triggered, &menu, [name] { ChooseSource(name); });
  };
  add(QString::fromUtf8(kDefaultSourceEntry), std::string());

  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  const SourceGroups groups =
      GroupSources(sources, [&](const std::string& a, const std::string& b) {
        return collator.compare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
      });
  for (const std::vector<SourceInfo>* kind : {&groups.inputs, &groups.monitors}) {
    if (!kind->empty()) menu.addSeparator();
    for (const SourceInfo& source : *kind) {
      add(QString::fromStdString(SourceLabel(source)), source.name);
    }
  }
}

void ChooseSource(const std::string& name) {
  ProgramSettings().setValue(kSourceKey, QString::fromStdString(name));
  TellService(name);
  RequestedSource = name;
}

void RestoreSource() {
  const std::string name = ProgramSettings().value(kSourceKey).toString().toStdString();
  TellService(name);
  RequestedSource = name;
}
