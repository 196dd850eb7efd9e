// The readouts: a small window of numbers about what is being captured,
// taken from the blocks measured since the last look, four times a second.
// While it is shown, every block is measured (Measuring); when capture
// stops it keeps the last numbers. Each number is a label of its own whose
// accessible name says what it is, so a screen reader reads it. The window
// is as large as the lines it shows.
#pragma once

#include <QTimer>
#include <QWidget>
#include <array>

#include "analysis/ReadoutAccumulator.h"

class QLabel;

class ReadoutWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ReadoutWindow(QWidget* owner);

  // The lines of the window, in order.
  enum Line { kFrequency, kPeriod, kPeakToPeak, kRms, kMinimum, kMaximum, kLevel, kLines };
  // The label holding a line's number, and the heading and clip mark, for
  // tests and for the screen reader's sake.
  QLabel* Value(Line line) const { return values_[line]; }
  QLabel* Heading() const { return heading_; }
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
  // The window as large as the lines it shows: larger with the clip mark,
  // smaller again when it goes, or for the spectrum's fewer lines. Only when
  // they change, so a size the user gave it stays otherwise.
  void FitToLines();

  std::array<QLabel*, kLines> names_{};
  std::array<QLabel*, kLines> values_{};
  QLabel* heading_ = nullptr;
  QLabel* clipMark_ = nullptr;
  Readout last_;             // the numbers shown; blocks == 0 before the first
  unsigned shownLines_ = 0;  // the lines the window was last fitted to
  QTimer timer_;
};
