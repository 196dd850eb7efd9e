// The handlers of the time base and the trigger beyond the design's: the
// choices taken, the level moved a row at a time or set where the screen is
// clicked with the middle button, and the word "Ожидание" beside the ruler.
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "app/menus/InstrumentMenu.h"
#include "display/Row.h"
#include "display/ScreenPoint.h"

namespace {

std::int32_t HeldLevel(double level) {
  return static_cast<std::int32_t>(
      std::clamp(std::lround(level), -long{kTriggerLevelLimit}, long{kTriggerLevelLimit}));
}

}  // namespace

void TMainForm::MakeWaitingNote() {
  // Right of the ruler's unit, where the frame has room for one word.
  waiting_ = new QLabel(QStringLiteral("Ожидание"), this);
  waiting_->setGeometry(186, 203, 88, 13);
  waiting_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  waiting_->hide();
}

void TMainForm::ChooseScope(const ScopeSettings& settings) {
  scope_.Choose(settings);
  TrackBar2Change(this);
}

void TMainForm::StepTriggerLevel(int rows) {
  const ScopeSettings& settings = scope_.Settings();
  const float scale = OscilloscopeScale(ScreenHeight);
  // The row formula without the 16-bit range, so levels beyond full scale
  // move too.
  const double at = (1.0 - static_cast<double>(settings.level) / GainDivisor) * scale;
  const auto row = static_cast<std::int32_t>(std::floor(at)) - rows;
  std::int32_t level = HeldLevel(ValueAtRow(row, GainDivisor, scale));
  // At the highest gains a row is less than a sample unit: move by one.
  if (level == settings.level) level = HeldLevel(settings.level + rows);
  ChooseTriggerLevel(level);
}

bool TMainForm::SetTriggerLevelAt(QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return false;
  const auto* click = static_cast<QMouseEvent*>(event);
  if (click->button() != Qt::MiddleButton) return false;
  const auto row = static_cast<std::int32_t>(click->position().y());
  ChooseTriggerLevel(HeldLevel(ValueAtRow(row, GainDivisor, OscilloscopeScale(ScreenHeight))));
  return true;
}
