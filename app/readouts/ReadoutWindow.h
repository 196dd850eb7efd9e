// The readouts: a small window of numbers about what is being captured,
// taken from the blocks measured since the last look, four times a second.
// While it is shown, every block is measured (Measuring); when capture
// stops it keeps the last numbers. In spectrum mode it also shows the
// distortion meter's readout of the newest samples, measured at each look.
// Each number is a label of its own whose accessible name says what it is,
// so a screen reader reads it. The window is as large as the lines it shows.
#pragma once

#include <QTimer>
#include <QWidget>
#include <array>

#include "analysis/ReadoutAccumulator.h"
#include "capture/HistoryDistortion.h"

class QLabel;
class ReadoutMeter;

class ReadoutWindow : public QWidget {
  Q_OBJECT

 public:
  // Shows the readouts `meter` makes of the blocks, and clears it as it
  // takes them.
  ReadoutWindow(QWidget* owner, ReadoutMeter& meter);

  // The lines of the window, in order; those from kFundamental on are the
  // distortion meter's, under a heading of their own.
  enum Line {
    kFrequency,
    kPeriod,
    kPeakToPeak,
    kRms,
    kMinimum,
    kMaximum,
    kLevel,
    kFundamental,
    kThd,
    kThdPlusNoise,
    kSinad,
    kSnr,
    kH2,
    kH3,
    kH4,
    kH5,
    kLines
  };
  // The label holding a line's number, and the headings and clip mark, for
  // tests and for the screen reader's sake.
  QLabel* Value(Line line) const { return values_[line]; }
  QLabel* Heading() const { return heading_; }
  QLabel* DistortionHeading() const { return distortionHeading_; }
  QLabel* ClipMark() const { return clipMark_; }

  // Takes the blocks measured since the last call, if any, and shows the
  // numbers for the current mode; the timer calls it.
  void Refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetLine(Line line, const QString& text);
  // The distortion meter's lines, of the newest samples while the window is
  // up in spectrum mode.
  void ShowDistortion(bool spectrum);
  // The window as large as the lines it shows: larger with the clip mark,
  // smaller again when it goes, or for the spectrum's other lines. Only when
  // they change, so a size the user gave it stays otherwise. Grown over the
  // panel or off the screen, it goes beside the panel again.
  void FitToLines();

  std::array<QLabel*, kLines> names_{};
  std::array<QLabel*, kLines> values_{};
  QLabel* heading_ = nullptr;
  QLabel* distortionHeading_ = nullptr;
  QLabel* clipMark_ = nullptr;
  ReadoutMeter& meter_;
  Readout last_;  // the numbers shown; blocks == 0 before the first
  HistoryDistortion distortion_;
  unsigned shownLines_ = 0;  // the lines the window was last fitted to
  QTimer timer_;
};
