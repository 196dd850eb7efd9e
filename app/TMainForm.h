// The main window: the whole front panel of the instrument. It holds only
// its controls, their handlers and the two operations of the capture cycle;
// the instrument's state is program-wide (InstrumentState.h).
#pragma once

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <memory>

#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/SpeedButton.h"

namespace Ui {
class TMainFormLayout;
}

class TMainForm : public TForm {
  Q_OBJECT

 public:
  explicit TMainForm(QObject* owner);
  ~TMainForm() override;

  // The controls, in declaration order; the layout lives in TMainForm.ui.
  TImage* Image1;
  QFrame* Bevel1;
  QGroupBox* GroupBox1;
  QGroupBox* GroupBox2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QFrame* Panel1;
  TSpeedButton* SpeedButton6;
  TSpeedButton* SpeedButton4;
  TSpeedButton* SpeedButton5;
  QSlider* TrackBar1;
  QSlider* TrackBar2;
  TSpeedButton* SpeedButton3;
  TSpeedButton* SpeedButton1;
  TSpeedButton* SpeedButton2;
  TSpeedButton* SpeedButton7;
  TImage* Image2;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label7;
  QLabel* Label9;
  QLabel* Label10;
  QLabel* Label11;
  QLabel* Label12;

  void Dispatch(TMessage& message) override;
  // The block handler of the capture cycle.
  virtual void MMWimData(TMessage& message);
  // (Re)opens the capture device with one block buffer queued.
  void OpenWaveIn();

  void FormCreate(QObject* Sender);
  void TrackBar1Change(QObject* Sender);
  void SpeedButton1Click(QObject* Sender);
  void SpeedButton2Click(QObject* Sender);
  void TrackBar2Change(QObject* Sender);
  void SpeedButton3Click(QObject* Sender);
  void SpeedButton4Click(QObject* Sender);
  void SpeedButton5Click(QObject* Sender);
  void SpeedButton6Click(QObject* Sender);
  void SpeedButton7Click(QObject* Sender);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BindEvents();
  void ShowHelp();
  // Resets, stops and closes the device once, before the window goes.
  void ReleaseDevice();

  bool deviceReleased_ = false;

  std::unique_ptr<Ui::TMainFormLayout> layout_;
};

extern TMainForm* MainForm;
