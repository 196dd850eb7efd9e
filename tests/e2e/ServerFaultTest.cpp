// The sound server dies while Tarvisk captures: nothing crashes or hangs,
// capture halts, the next Start reports that there is no device, and once a
// server is back Stop and Start capture again.
#include <memory>

#include "tests/e2e/LiveFixture.h"

namespace {

using namespace std::chrono_literals;

class ServerFaultTest : public LiveFixture {
 protected:
  // A server started after the first one died; it lives until the window
  // has been switched off.
  std::unique_ptr<PrivatePulse> revived;
};

TEST_F(ServerFaultTest, KilledServerHaltsCaptureUntilAServerIsBack) {
  ASSERT_TRUE(server.PlayTone(1000, 60));
  PressStartStop();
  ASSERT_TRUE(WaitForBlocks(20, 20s)) << "blocks handled: " << blocksHandled;

  server.Kill();
  RunEventsFor(300ms);  // blocks staged before the end may still come
  const int blocksAtEnd = blocksHandled;
  RunEventsFor(500ms);
  EXPECT_EQ(blocksHandled, blocksAtEnd) << "blocks from a vanished server";
  EXPECT_EQ(Running, 1) << "halted, not stopped";
  EXPECT_TRUE(boxes.empty()) << "a halt is silent: " << boxes.front().text;

  PressStartStop();
  PressStartStop();
  RunEventsFor(100ms);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "No WAVE devices present.");
  EXPECT_EQ(boxes[0].caption, "Ошибка");
  EXPECT_EQ(Running, 1);
  EXPECT_EQ(blocksHandled, blocksAtEnd);

  // A new server, as after a restart of the sound system; the press after
  // the failed Start only stops, the next one opens again.
  revived = std::make_unique<PrivatePulse>();
  ASSERT_TRUE(revived->Ready()) << revived->Error();
  ASSERT_TRUE(revived->PlayTone(1000, 60));
  PressStartStop();
  PressStartStop();
  EXPECT_TRUE(WaitForBlocks(20, 20s)) << "blocks handled: " << blocksHandled;
  EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
