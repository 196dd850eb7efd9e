/*
 * Turns a pixel of the watched widget into two lines of text and shows them as a tooltip. A
 * tooltip event sets following_, mouse moves then refresh the text, and leaving the widget clears
 * it. TextAt reads the mode, gain and time base afresh at each call, so the text matches the
 * settings in force.
 */
#include "app/readouts/ScreenTooltip.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QSlider>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "analysis/Dbfs.h"
#include "app/Gain.h"
#include "app/InstrumentState.h"
#include "app/readouts/InstrumentTexts.h"
#include "capture/SpectrumAnalyser.h"
#include "display/Decibels.h"
#include "display/Row.h"
#include "display/ScreenPoint.h"

ScreenTooltip::ScreenTooltip(QWidget* screen, const QSlider* gain, const SpectrumAnalyser* analyser)
    : QObject(screen), screen_(screen), gain_(gain), analyser_(analyser) {
  // Without tracking, Qt sends moves only while a button is held, and the tooltip could not follow
  // the pointer.
  screen_->setMouseTracking(true);
  screen_->installEventFilter(this);
}

QString ScreenTooltip::TextAt(int column, int row) const {
  const InstrumentTexts& texts = Texts();
  // The ruler's rate and mode, which the captions follow at once.
  const std::uint32_t rate = RateTable[static_cast<std::size_t>(RequestedTimeBase)];
  const QString space = QStringLiteral(" ");
  if (SpectrumMode != 1) {
    const double value = ValueAtRow(row, GainDivisor, OscilloscopeScale(ScreenHeight));
    // Rounded before the level is worked out, so both describe the same number: 0.4 is shown as 0
    // with the level of 0.
    const long rounded = std::lround(value);
    return QString::fromUtf8(texts.time) + space +
           QString::number(ColumnMilliseconds(column, rate), 'f', 2) + space +
           QString::fromUtf8(texts.milliseconds) + QLatin1Char('\n') +
           QString::fromUtf8(texts.value) + space +
           QString::number(rounded).replace(QLatin1Char('-'), QStringLiteral("−")) +
           QStringLiteral(" (") + DbfsText(DbfsOfPeak(std::abs(static_cast<double>(rounded)))) +
           QLatin1Char(')');
  }
  const QString frequency =
      QString::fromUtf8(texts.frequency) + space +
      HertzText(ColumnHertz(analyser_->Settings().Axis(), column, rate, ScreenWidth)) +
      QLatin1Char('\n');
  const float scale = SpectrumScale(ScreenHeight);
  if (DecibelMode == 1) {
    // Here the track bar sets the depth of the scale; GainDivisor plays no part.
    return frequency + QString::fromUtf8(texts.level) + space +
           DbfsText(DecibelsAtRow(row, Gain(gain_->value()).DecibelDepth(), scale));
  }
  // Magnitudes are never negative; the rows below zero read zero.
  const double magnitude = std::max(0.0, ValueAtRow(row, GainDivisor, scale));
  // Both roundings take halves away from zero, so 2.5 is shown as 3 with the level of 3.
  return frequency + QString::fromUtf8(texts.magnitude) + space +
         QString::number(std::lround(magnitude)) + QStringLiteral(" (") +
         DbfsText(DbfsOfSpectrumMagnitude(std::round(magnitude))) + QLatin1Char(')');
}

bool ScreenTooltip::eventFilter(QObject* watched, QEvent* event) {
  if (watched != screen_) return false;
  QPoint at;
  QPoint global;
  switch (event->type()) {
    case QEvent::ToolTip: {
      const auto* help = static_cast<QHelpEvent*>(event);
      at = help->pos();
      global = help->globalPos();
      following_ = true;
      break;
    }
    case QEvent::MouseMove: {
      // Once shown, the tooltip follows the pointer without a new wait.
      if (!following_) return false;
      const auto* move = static_cast<QMouseEvent*>(event);
      at = move->position().toPoint();
      global = move->globalPosition().toPoint();
      break;
    }
    // Later moves are ignored until Qt's next tooltip event, so the usual wait applies again.
    case QEvent::Leave:
      following_ = false;
      return false;
    default:
      return false;
  }
  // While a button is held, moves arrive from outside the widget too.
  if (!screen_->rect().contains(at)) return false;
  QToolTip::showText(global, TextAt(at.x(), at.y()), screen_);
  // The tooltip event ends here, or QWidget would handle it as well; moves go on to the screen.
  return event->type() == QEvent::ToolTip;
}
