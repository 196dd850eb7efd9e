#include "app/readouts/ReadoutWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QShortcut>

#include "app/BesidePanel.h"
#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "app/menus/InstrumentMenu.h"
#include "app/readouts/DistortionTexts.h"
#include "app/readouts/InstrumentTexts.h"
#include "capture/ReadoutMeter.h"
#include "platform/wavein/WaveIn.h"

namespace {

// About four times a second: slow enough to read, quick enough to follow.
constexpr int kRefreshMs = 250;

// The grid's row of each line: the distortion meter's lines come after
// their heading.
int RowOf(int line) { return line + (line < ReadoutWindow::kFundamental ? 1 : 2); }

bool IsDistortion(int line) { return line >= ReadoutWindow::kFundamental; }
static_assert(ReadoutWindow::kLines - ReadoutWindow::kFundamental ==
              std::tuple_size_v<DistortionTexts>);

// The captions of the lines from THD on.
constexpr const char* kSameInEveryLanguage[] = {"THD", "THD+N", "SINAD", "SNR",
                                                "H2",  "H3",    "H4",    "H5"};

}  // namespace

ReadoutWindow::ReadoutWindow(QWidget* owner, ReadoutMeter& meter) : QWidget(owner), meter_(meter) {
  // A small window of its own beside the panel; as the panel's child it
  // closes with it.
  setWindowFlags(Qt::Tool);
  const InstrumentTexts& texts = Texts();
  setWindowTitle(QString::fromUtf8(texts.title));
  setObjectName(QStringLiteral("Readouts"));
  setStyleSheet(QStringLiteral("font: 14px \"Liberation Sans\";"));

  auto* grid = new QGridLayout(this);
  heading_ = new QLabel(this);
  heading_->setStyleSheet(QStringLiteral("font-weight: bold;"));
  grid->addWidget(heading_, 0, 0, 1, 2);
  distortionHeading_ = new QLabel(QString::fromUtf8(texts.distortionHeading), this);
  distortionHeading_->setStyleSheet(QStringLiteral("font-weight: bold;"));
  grid->addWidget(distortionHeading_, RowOf(kFundamental) - 1, 0, 1, 2);
  const char* const names[kThd] = {texts.frequency, texts.period,     texts.peakToPeak,
                                   texts.rms,       texts.minimum,    texts.maximum,
                                   texts.level,     texts.fundamental};
  for (int line = 0; line < kLines; ++line) {
    names_[line] = new QLabel(
        QString::fromUtf8(line < kThd ? names[line] : kSameInEveryLanguage[line - kThd]), this);
    values_[line] = new QLabel(NoValue(), this);
    values_[line]->setAccessibleName(names_[line]->text());
    values_[line]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The numbers keep their width as they change; they can be reached with
    // Tab, read out and copied.
    values_[line]->setStyleSheet(QStringLiteral("font-family: \"Liberation Mono\";"));
    values_[line]->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                           Qt::TextSelectableByKeyboard);
    names_[line]->setBuddy(values_[line]);
    grid->addWidget(names_[line], RowOf(line), 0);
    grid->addWidget(values_[line], RowOf(line), 1);
  }
  clipMark_ = new QLabel(QString::fromUtf8(texts.clipped), this);
  clipMark_->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
  grid->addWidget(clipMark_, RowOf(kLines), 0, 1, 2);
  grid->setColumnMinimumWidth(1, 170);
  // The meter's numbers are as wide as they can be from the start, so the
  // window keeps its width as they change. (Hidden in the oscilloscope,
  // they leave its size as it was.)
  const DistortionTexts widest = TextsOf(WidestReadout());
  for (int line = kFundamental; line < kLines; ++line) {
    values_[line]->ensurePolished();
    values_[line]->setMinimumWidth(
        values_[line]->fontMetrics().horizontalAdvance(widest[line - kFundamental]));
  }

  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  timer_.setInterval(kRefreshMs);
  connect(&timer_, &QTimer::timeout, this, &ReadoutWindow::Refresh);
  Refresh();
}

void ReadoutWindow::Refresh() {
  const Readout fresh = meter_.Result();
  if (fresh.blocks > 0) {
    last_ = fresh;
    meter_.Clear();
  }
  const InstrumentTexts& texts = Texts();
  const bool spectrum = SpectrumMode == 1;
  heading_->setText(QString::fromUtf8(spectrum ? texts.spectrumHeading : texts.signalHeading));
  unsigned lines = 0;  // a bit for each line shown, and one for the clip mark
  distortionHeading_->setVisible(spectrum);
  for (int line = 0; line < kLines; ++line) {
    const bool shown = spectrum ? line == kFrequency || line == kLevel || IsDistortion(line)
                                : line != kLevel && !IsDistortion(line);
    names_[line]->setVisible(shown);
    values_[line]->setVisible(shown);
    if (shown) lines |= 1u << line;
  }
  const Readout& r = last_;
  const bool any = r.blocks > 0;
  const bool tone = any && r.hasFrequency;
  SetLine(kFrequency, tone ? HertzText(r.frequencyHz) : NoValue());
  SetLine(kPeriod, tone ? SignedText(r.periodMs, 3) + QLatin1Char(' ') +
                              QString::fromUtf8(texts.milliseconds)
                        : NoValue());
  SetLine(kPeakToPeak, any ? SignedText(r.peakToPeak, 0) : NoValue());
  SetLine(kRms,
          any ? SignedText(r.rms, 1) + QStringLiteral(" (") + DbfsText(r.rmsDbfs) + QLatin1Char(')')
              : NoValue());
  SetLine(kMinimum, any ? SignedText(r.minimum, 0) : NoValue());
  SetLine(kMaximum, any ? SignedText(r.maximum, 0) : NoValue());
  SetLine(kLevel, tone ? DbfsText(r.toneDbfs) : NoValue());
  ShowDistortion(spectrum);
  const bool clipped = !spectrum && any && r.clipped;
  clipMark_->setVisible(clipped);
  if (clipped) lines |= 1u << kLines;
  if (lines != shownLines_) {
    shownLines_ = lines;
    FitToLines();
  }
}

void ReadoutWindow::ShowDistortion(bool spectrum) {
  // Measured only for the lines shown, while capture runs (after a stop the
  // last numbers stay, as the others do), and at most once a look: the
  // meter keeps its last readout while the history has nothing new.
  const bool measure = spectrum && Measuring == 1 && Running == 1;
  const DistortionReadout& readout =
      measure ? distortion_.Look(waveInHistory(WaveIn), SampleRate) : distortion_.Last();
  const DistortionTexts texts = TextsOf(readout);
  for (int line = kFundamental; line < kLines; ++line) {
    SetLine(static_cast<Line>(line), texts[line - kFundamental]);
  }
}

void ReadoutWindow::FitToLines() {
  // A window the compositor has maximised or made fullscreen must keep the
  // size it was given (weston ends a client whose window does not).
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  layout()->activate();
  adjustSize();
  // Grown over the panel (it was placed above it, or the user put it
  // there) or off the screen's edge, it goes beside the panel again at its
  // new size.
  const QRect frame = frameGeometry();
  if (isVisible() && (frame.intersects(parentWidget()->window()->frameGeometry()) ||
                      !screen()->availableGeometry().contains(frame))) {
    MoveBesidePanel(*this, size());
  }
}

void ReadoutWindow::SetLine(Line line, const QString& text) {
  values_[line]->setText(text);
  const QString name = names_[line]->text() + QStringLiteral(": ") + text;
  if (values_[line]->accessibleName() != name) values_[line]->setAccessibleName(name);
}

void ReadoutWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only what comes in while the window is up is counted; numbers from
  // before it was closed could be from long ago.
  meter_.Clear();
  last_ = {};
  distortion_.Forget();
  Measuring = 1;
  Refresh();
  timer_.start();
}

void ReadoutWindow::hideEvent(QHideEvent* event) {
  Measuring = 0;
  timer_.stop();
  QWidget::hideEvent(event);
}

void ReadoutWindow::closeEvent(QCloseEvent* event) {
  // Closed by the user, it stays closed next time. At the program's end Qt
  // closes the windows the panel leaves behind; that is not the user's
  // choice, and they come back with the panel.
  if (parentWidget()->isVisible()) ForgetReadouts();
  QWidget::closeEvent(event);
}

void TMainForm::ShowReadouts() {
  if (!readouts_) readouts_ = new ReadoutWindow(this, meter_);
  if (!readouts_->isVisible()) {
    // The lines of the current mode, so that it is placed at its size.
    readouts_->Refresh();
    MoveBesidePanel(*readouts_, readouts_->size());
  }
  readouts_->show();
  readouts_->raise();
  readouts_->activateWindow();
}
