#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "control/ControlAnswer.h"
#include "control/ControlLineBuffer.h"
#include "platform/control/ControlEndpoint.h"
#include "send/SendCommand.h"

// Hands one request to the running keyer and waits for its answer: for a message, until the
// line has dropped at its end. Stop, from another thread (a request to end the client, an
// Escape on its terminal), stops the message this client asked for as Escape does in the
// window: it writes "stop" on the same connection and the keyer answers both requests once the
// line is down; a detached repeat is left to go on. The exit status says how it went:
//   0 the request did what it asked (the message was keyed as wanted and played)
//   1 the message failed or was stopped, or the keyer could not be reached
//   2 a wrong command line
//   3 no keyer runs for this user
//   128+N after the request to end N, once the line has dropped
class SendClient {
 public:
  using Connector = std::function<std::unique_ptr<ControlConnection>()>;

  static constexpr int kDone = 0;
  static constexpr int kFailed = 1;
  static constexpr int kWrongCommandLine = 2;
  static constexpr int kNoKeyer = 3;
  // How long a stopped client waits for the keyer to say the line is down: past it the client
  // ends anyway, and the keyer stops the message of a client that is gone.
  static constexpr int kStopWaitMilliseconds = 5000;

  SendClient(Connector connect, std::ostream& out, std::ostream& err,
             int stopWaitMilliseconds = kStopWaitMilliseconds);
  ~SendClient();
  SendClient(const SendClient&) = delete;
  SendClient& operator=(const SendClient&) = delete;

  int Run(const SendCommand& command);
  // Any thread: a request to end the client (a signal's number; on Windows the console's
  // event), after which it exits with 128 + request.
  void EndRequested(int request);
  // Any thread: an Escape, after which the exit status is the answer's.
  void EscapePressed();

 private:
  int Exchange(const SendCommand& command);
  bool ReadAnswer(ControlAnswer& answer);
  int Report(const SendCommand& command, const ControlAnswer& answer);
  int Refused(const std::string& why, int status);
  void StopMessage(std::optional<int> endRequest);
  void ShutdownAfterTheWait();

  Connector connect_;
  std::ostream& out_;
  std::ostream& err_;
  const int stopWaitMilliseconds_;

  std::mutex mutex_;
  ControlConnection* connection_ = nullptr;  // while a request waits for its answer
  bool plays_ = false;
  bool detached_ = false;
  bool answered_ = false;
  bool stopRequested_ = false;
  bool stopSent_ = false;
  std::optional<int> endRequest_;
  std::condition_variable finished_;
  bool done_ = false;
  std::thread stopWait_;
  ControlLineBuffer lines_;
};
