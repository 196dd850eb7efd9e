// Tarvisk's own window on the real PulseAudio wave input service, recording
// from a private server of the test's own, with message boxes recorded
// instead of shown. Counts the blocks the window handles in full (each such
// notification reaches the default dispatch). At the end the instrument is
// switched off as the power button does, and the memory the device kept is
// released, so leak checks see only real leaks.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <chrono>
#include <string>
#include <vector>

#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "capture/SpectrumWorkMemory.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/GlobalMemory.h"
#include "platform/GlobalMemoryFaults.h"
#include "platform/PulseWaveIn.h"
#include "platform/WaveIn.h"
#include "tests/support/KeptDeviceMemory.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PrivatePulse.h"

struct ShownBox {
  std::string text;
  std::string caption;
};

class LiveFixture : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Ready()) << server.Error();
    ResetInstrumentState();
    globalmemory::ResetFaults();
    liveBefore_ = globalmemory::LiveBlocks();
    SetWaveInService(&service);
    application_.Initialize();
    application_.Title = QStringLiteral("Ombrel");
    application_.SetMessageBoxHook(
        [this](const QString& text, const QString& caption, std::uint32_t) {
          boxes.push_back({text.toStdString(), caption.toStdString()});
          return IDOK;
        });
    Application = &application_;
    application_.CreateForm(MainForm);
    MainForm->SetDefaultDispatchObserver([this](const TMessage& message) {
      if (message.Msg == MM_WIM_DATA) ++blocksHandled;
    });
    MainForm->show();
  }

  void TearDown() override {
    if (MainForm) {
      // Power off: reset, stop and close the device, close the window.
      MainForm->SpeedButton2Click(MainForm->SpeedButton2);
      QCoreApplication::removePostedEvents(MainForm);
      delete MainForm;
      MainForm = nullptr;
    }
    Application = nullptr;
    SetWaveInService(nullptr);
    ReleaseKeptDeviceMemory();
    EXPECT_EQ(globalmemory::LiveBlocks(), liveBefore_) << "a block leaked";
    EXPECT_EQ(globalmemory::RejectedReleases(), 0u) << "a block was released twice";
  }

  void PressStartStop() { MainForm->SpeedButton1->click(); }

  // Runs the event loop until `count` more blocks have been handled.
  bool WaitForBlocks(int count, std::chrono::milliseconds timeout) {
    const int wanted = blocksHandled + count;
    return RunEventsUntil([&] { return blocksHandled >= wanted; }, timeout);
  }

  std::size_t LiveBlocksBefore() const { return liveBefore_; }

  // Declared first: the server outlives the service and the window.
  PrivatePulse server;
  PulseWaveInService service;
  std::vector<ShownBox> boxes;
  int blocksHandled = 0;

 private:
  TApplication application_;
  std::size_t liveBefore_ = 0;
};

// The rows of column x where the picture holds the trace colour.
inline std::vector<int> TraceRows(const QImage& picture, int x) {
  std::vector<int> rows;
  for (int y = 0; y < picture.height(); ++y) {
    if (picture.pixel(x, y) == PixelFromColor(TraceColor)) rows.push_back(y);
  }
  return rows;
}
