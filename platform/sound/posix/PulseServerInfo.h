#pragma once

#include <string>
#include <vector>

#include "platform/sound/InputSource.h"
#include "platform/sound/StreamIdentity.h"
#include "platform/sound/posix/PulseConnection.h"

// What the sound server says of its devices, asked over a connection of its own.
class PulseServerInfo {
 public:
  // Raises SoundServerUnreachable when there is no server, SoundError for every other failure.
  explicit PulseServerInfo(const StreamIdentity& identity) : connection_(identity) {}

  // The sources to record from by their descriptions: the default source first, then the
  // microphones and line inputs, then the monitors of the sinks (what a sink plays), each in
  // the server's order.
  std::vector<InputSource> Sources();
  std::string DefaultSink();
  // The server has a sink of this name now.
  bool HasSink(const std::string& name);

 private:
  struct ServerNames {
    std::string defaultSink;
    std::string defaultSource;
  };
  ServerNames Names();

  PulseConnection connection_;
};
