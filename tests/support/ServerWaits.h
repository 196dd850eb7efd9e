// The waits of a test on a private sound server. They end at once when the
// server dies by itself: a dead server does nothing more, and a test that
// waited out its patience at every step would run for minutes before it
// failed, without saying why. The death fails the test once, with the
// server's logs. A fixture that derives from this finds these waits before
// the ones of EventLoop.h, so its tests use them without saying so.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "tests/support/EventLoop.h"
#include "tests/support/PrivatePulse.h"

class ServerWaits {
 public:
  virtual ~ServerWaits() = default;

 protected:
  // The server watched; null while there is none.
  virtual PrivatePulse* WatchedServer() = 0;

  bool RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const bool held = ::RunEventsUntil([&] { return ServerDied() || done(); }, timeout);
    return held && !ServerDied();
  }
  void RunEventsFor(std::chrono::milliseconds period) {
    RunEventsUntil([] { return false; }, period);
  }

  // Whether the server has died; the first time, the test fails saying how.
  // Also for a fixture's TearDown, for a death no wait saw.
  bool ServerDied() {
    PrivatePulse* server = WatchedServer();
    if (!server || server->Death().empty()) return false;
    if (!told_) ADD_FAILURE() << server->Death();
    told_ = true;
    return true;
  }

 private:
  bool told_ = false;
};
