// The tooltip of the screen: what the point under the pointer stands for,
// on the scale of the mode and the gain in force. Oscilloscope: the time
// from the start of the block, the sample value and its level in dBFS.
// Spectrum: the frequency and the magnitude, in dBFS on the decibel scale.
// It follows the pointer while it is shown.
#pragma once

#include <QObject>
#include <QString>

class QSlider;
class SpectrumAnalyser;
class QWidget;

class ScreenTooltip : public QObject {
  Q_OBJECT

 public:
  // Watches `screen`; `gain` is the gain track bar, whose position sets the
  // decibel scale's depth; `analyser` says the frequency axis.
  ScreenTooltip(QWidget* screen, const QSlider* gain, const SpectrumAnalyser* analyser);

  // The text for the screen's pixel (column, row).
  QString TextAt(int column, int row) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* screen_;
  const QSlider* gain_;
  const SpectrumAnalyser* analyser_;
  bool following_ = false;  // shown since the pointer came in
};
