// The main window over a scripted wave input service, with a way to put one
// block on the screen through the real capture cycle.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/InstrumentState.h"
#include "platform/widgets/Application.h"
#include "tests/support/ScriptedWaveIn.h"
#include "tests/support/WindowTest.h"

class PanelFixture : public WindowTest {
 protected:
  WaveInService* Service() override { return &sound; }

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
    ASSERT_TRUE(sound.CompleteBuffer(block));
    HandleMessages();
  }

  ScriptedWaveIn sound;
};
