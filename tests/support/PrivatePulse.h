// A PulseAudio server of the test's own: a null sink whose monitor is the
// default source, in a fresh temporary HOME and runtime directory, so a test
// never depends on (or disturbs) a session's sound server. While it lives the
// test process's client environment points at it. It can play a tone into
// the sink, and be frozen or killed mid-test. Everything it started is
// stopped by process id when it goes, also when the test fails.
#pragma once

#include <sys/types.h>

#include <string>

class PrivatePulse {
 public:
  // Starts the server and waits until it answers (a few seconds at most).
  PrivatePulse();
  ~PrivatePulse();
  PrivatePulse(const PrivatePulse&) = delete;
  PrivatePulse& operator=(const PrivatePulse&) = delete;

  // The server answered; otherwise Error() says why.
  bool Ready() const { return ready_; }
  const std::string& Error() const { return error_; }
  // The server's own log, for a failing test's message.
  std::string Log() const;

  // Plays a sine of `frequencyHz` at half scale into the sink for `seconds`,
  // through a low-latency client that keeps the null sink rendering
  // steadily. Replaces a tone already playing.
  bool PlayTone(int frequencyHz, int seconds);
  // The same for a frequency that is not a whole number of hertz.
  bool PlayTone(double frequencyHz, int seconds);
  void StopTone();

  void Freeze();  // SIGSTOP: the server stalls, sockets stay open
  void Thaw();    // SIGCONT
  void Kill();    // SIGKILL and reap: the server vanishes

 private:
  bool WaitUntilAnswering();

  std::string dir_;  // temporary root holding home/, run/, the script and the log
  std::string serverAddress_;
  pid_t server_ = -1;
  pid_t toneSource_ = -1;
  pid_t tonePlayer_ = -1;
  bool ready_ = false;
  std::string error_;
  // The client environment before we changed it; restored at the end.
  bool hadRuntimeDir_ = false, hadServer_ = false;
  std::string oldRuntimeDir_, oldServer_;
};
