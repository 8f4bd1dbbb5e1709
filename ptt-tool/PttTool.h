#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "core/PttLineState.h"
#include "portio/TPortIO.h"
#include "ptt-tool/ToolCommand.h"

// talmona-ptt: answers an operator's first question, "does my PTT work?", through the same
// port library and component as the program. It lists the parallel ports with the route each
// takes and the state of pin 16, or keys pin 16 of one for a while and drops it; a request to
// end (Stop, from any thread) drops the line at once. It never leaves the line keyed. The
// line's state is what the library says of it (read back from the device where it can be),
// so "keyed" is said only of a line the library says is keyed.
class PttTool {
 public:
  // Exit statuses; a keying ended by a request to end gives 128 + the request's number.
  static constexpr int kAnswered = 0;
  static constexpr int kNoAnswer = 1;
  static constexpr int kUsage = 2;
  static constexpr int kNoLibrary = 3;
  static constexpr int kMayBeKeyed = 4;
  static constexpr int kEndedOnRequest = 128;

  PttTool(TPortIO& port, std::ostream& out, std::ostream& err)
      : port_(port), out_(out), err_(err) {}

  int Run(const ToolCommand& command);

  // A request to end, e.g. SIGTERM: a keying in progress drops the line and ends at once.
  void Stop(int request);

  static std::string HelpText();

 private:
  struct Route {
    bool answers;
    std::string text;
    bool pttOnly;
  };

  int List();
  std::vector<uint16_t> PortsToList();
  int Key(const std::string& name, uint16_t base, std::chrono::milliseconds keying);
  bool Activate();
  Route RouteOf(uint16_t base);
  // Drops the port's line; kMayBeKeyed, saying why, when the library cannot say it is down.
  int DropLine(const std::string& name, uint16_t base);
  // What the port's PTT line does, as the library says.
  PttLineState LineOf(uint16_t base);
  // Waits for the time, or until Stop; the request, 0 when the time ran out.
  int WaitOrStop(std::chrono::milliseconds time);
  int StopRequest();

  TPortIO& port_;
  std::ostream& out_;
  std::ostream& err_;
  std::mutex mutex_;
  std::condition_variable stopped_;
  int request_ = 0;
};
