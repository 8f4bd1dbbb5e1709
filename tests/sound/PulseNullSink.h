#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A PulseAudio server of the test's own, with one null sink: a device that plays in real time
// into nothing, for timing playback on a machine without a sound card. It runs in the folder
// given, listens on a socket there and is stopped when this is destroyed. Starting never
// raises; Running() tells whether it came up and Failure() why not. More modules may be loaded
// beside the sink, each as "name arguments".
class PulseNullSink {
 public:
  explicit PulseNullSink(const std::string& folder, std::vector<std::string> modules = {});
  ~PulseNullSink();
  PulseNullSink(const PulseNullSink&) = delete;
  PulseNullSink& operator=(const PulseNullSink&) = delete;

  bool Running() const { return failure_.empty(); }
  const std::string& Failure() const { return failure_; }
  // The value for PULSE_SERVER.
  std::string Server() const { return "unix:" + socket_; }
  // The source that carries what the null sink plays.
  static std::string MonitorSource() { return "null.monitor"; }
  // Ends the server now, as a crash would for its clients.
  void Stop();

 private:
  void Start(const std::string& folder, const std::vector<std::string>& modules);
  bool WaitForSocket();

  std::string socket_;
  std::string log_;
  pid_t pid_ = -1;
  std::string failure_;
};
