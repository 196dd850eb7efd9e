// The main window over a scripted wave input service, with every message box
// recorded instead of shown, and a way to put one block on the screen through
// the real capture cycle.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/InstrumentState.h"
#include "app/TMainForm.h"
#include "capture/SpectrumWorkMemory.h"
#include "platform/Application.h"
#include "platform/GlobalMemory.h"
#include "tests/support/KeptDeviceMemory.h"
#include "tests/support/ScriptedWaveIn.h"

struct ShownBox {
  QString text;
  QString caption;
  std::uint32_t flags;
};

class PanelFixture : public testing::Test {
 protected:
  void SetUp() override {
    ResetInstrumentState();
    application_.Initialize();
    application_.Title = QStringLiteral("Ombrel");
    application_.SetMessageBoxHook(
        [this](const QString& text, const QString& caption, std::uint32_t flags) {
          boxes_.push_back(ShownBox{text, caption, flags});
          return IDOK;
        });
    Application = &application_;
    application_.CreateForm(MainForm);
  }
  void TearDown() override {
    QCoreApplication::removePostedEvents(MainForm);
    delete MainForm;
    MainForm = nullptr;
    Application = nullptr;
    ReleaseKeptDeviceMemory();
  }

  // Starts capture and has the device return one block: `periods` cycles of
  // a sine at `amplitude`, drawn by the block handler.
  void ShowSineBlock(double periods, double amplitude) {
    if (Running == 0) MainForm->SpeedButton1->click();
    std::vector<std::int16_t> block(static_cast<std::size_t>(ScreenWidth));
    for (std::size_t i = 0; i < block.size(); ++i) {
      block[i] =
          static_cast<std::int16_t>(amplitude * std::sin(2 * std::numbers::pi * periods *
                                                         static_cast<double>(i) / block.size()));
    }
    ASSERT_TRUE(wave_.CompleteBuffer(block));
    QCoreApplication::sendPostedEvents(MainForm);
  }

  ScriptedWaveIn wave_;
  TApplication application_;
  std::vector<ShownBox> boxes_;
};
