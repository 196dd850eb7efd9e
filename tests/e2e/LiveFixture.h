// Tarvisk's own window on the real PulseAudio wave input service, recording
// from a private server of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <functional>
#include <vector>

#include "app/InstrumentState.h"
#include "platform/wavein/PulseWaveIn.h"
#include "tests/e2e/ScreenReading.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/ServerWaits.h"
#include "tests/support/WindowTest.h"

class LiveFixture : public WindowTest, protected ServerWaits {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Ready()) << server.Error();
    WindowTest::SetUp();
    MainForm->show();
  }
  void TearDown() override {
    ServerDied();
    WindowTest::TearDown();
  }
  PrivatePulse* WatchedServer() override { return &server; }

  WaveInService* Service() override { return &service; }

  // Runs the event loop until `count` more blocks have been handled.
  bool WaitForBlocks(int count, std::chrono::milliseconds timeout) {
    const int wanted = blocksHandled + count;
    return RunEventsUntil([&] { return blocksHandled >= wanted; }, timeout);
  }

  // Start, blocks drawn continuously, Stop: the screen as the last block
  // left it.
  QImage CaptureScreen() {
    using namespace std::chrono_literals;
    PressStartStop();
    const bool drawing = WaitForBlocks(100, 20s);
    PressStartStop();
    RunEventsFor(50ms);  // a block in flight is dropped at the guard
    EXPECT_TRUE(drawing) << "blocks handled: " << blocksHandled;
    EXPECT_EQ(Running, 0);
    return MainForm->Image1->Picture().copy();
  }

  // Captures the screen again and again until `good` holds for the picture,
  // for up to kPatience: a pacat underrun on a loaded machine can spoil a
  // block with a gap of silence, now and then for a while. The last picture.
  QImage CaptureScreenUntil(const std::function<bool(const QImage&)>& good) {
    QImage picture;
    RunEventsUntil(
        [&] {
          picture = CaptureScreen();
          return good(picture);
        },
        kPatience);
    return picture;
  }

  // Runs the event loop until the spectrum's highest point stands at
  // `column` alone: a block of a tone on that bin alone. (A block a few
  // after it may be spoilt by the tone's player falling behind on a loaded
  // machine, so one is what is asked for.)
  bool ShowsPeakAt(int column) {
    using namespace std::chrono_literals;
    return RunEventsUntil(
        [&] {
          return HighestTracePoint(MainForm->Image1->Picture()).columns == std::vector{column};
        },
        kPatience);
  }

  // Declared first: the server outlives the service and the window.
  PrivatePulse server;
  PulseWaveInService service;
};
