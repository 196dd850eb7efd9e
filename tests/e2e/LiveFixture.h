// Tarvisk's own window on the real PulseAudio wave input service, recording
// from a private server of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <vector>

#include "app/InstrumentState.h"
#include "platform/canvas/Canvas.h"
#include "platform/wavein/PulseWaveIn.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/WindowTest.h"

class LiveFixture : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Ready()) << server.Error();
    WindowTest::SetUp();
    MainForm->show();
  }

  WaveInService* Service() override { return &service; }

  // Runs the event loop until `count` more blocks have been handled.
  bool WaitForBlocks(int count, std::chrono::milliseconds timeout) {
    const int wanted = blocksHandled + count;
    return RunEventsUntil([&] { return blocksHandled >= wanted; }, timeout);
  }

  // Declared first: the server outlives the service and the window.
  PrivatePulse server;
  PulseWaveInService service;
};

// The rows of column x where the picture holds the trace colour.
inline std::vector<int> TraceRows(const QImage& picture, int x) {
  std::vector<int> rows;
  for (int y = 0; y < picture.height(); ++y) {
    if (picture.pixel(x, y) == PixelFromColor(TraceColor)) rows.push_back(y);
  }
  return rows;
}
