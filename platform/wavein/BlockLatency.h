// How late a block reaches the screen: from the arrival of its last sample
// to the frame on the display that first shows it, for
// scripts/measure-latency.sh. Off unless TARVISK_LATENCY_LOG names a file
// when the program starts; then the audio thread reads the clock once per
// block, and the window thread once per block and per frame and writes one
// line per frame to that file.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

class BlockLatency {
 public:
  using Clock = std::chrono::steady_clock;

  // Any thread: whether this run times its blocks. Inline: drawing asks for
  // every line.
  static bool On() {
    static const bool on = std::getenv("TARVISK_LATENCY_LOG") != nullptr;
    return on;
  }
  // Window thread: the program's probe, which logs every frame it is told of.
  static BlockLatency& Program();

  // Window thread, for each block and frame in this order. `filled` is when
  // the block's last sample arrived; a default time point when unknown.
  void BlockReturned(Clock::time_point filled);
  // Any drawing; the first for a block marks when the window handled it.
  void PictureDrawn(Clock::time_point now);
  void Painted();

  struct Frame {
    std::chrono::microseconds sinceFilled;   // last sample arrived to shown
    std::chrono::microseconds sinceHandled;  // drawing started to shown
    int blocks;                              // handed over since the last frame
  };
  // The frame last painted is on the display now. Nothing when it shows no
  // block that an earlier frame did not, or one of unknown arrival.
  std::optional<Frame> Shown(Clock::time_point now);
  // Shown(now), written to the program's file.
  void LogShown(Clock::time_point now);

 private:
  Clock::time_point returned_{};  // arrival of the block handed over last
  int blocks_ = 0;
  Clock::time_point drawnFilled_{};  // the block the picture shows
  Clock::time_point handledAt_{};
  Clock::time_point paintedFilled_{};  // the block the last paint shows
  Clock::time_point paintedHandledAt_{};
  Clock::time_point shownFilled_{};  // the block the last frame shows
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> log_{nullptr, &std::fclose};
};
