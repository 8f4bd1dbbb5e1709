#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "app/control/ControlHost.h"
#include "app/control/ControlRepeats.h"
#include "platform/control/ControlEndpoint.h"

// One client's connection: its requests answered one line each, in the order they came. A
// reader thread takes the lines, a worker thread carries the requests out one after another
// and writes the answers, so that a stop on the same connection reaches the message it asked
// for while that one is still on the air.
// A message pending when the client has gone (closed its end for good) is stopped as Escape
// stops it, unless it is a repeat the client let go (detach).
class ControlSession {
 public:
  ControlSession(ControlHost& host, ControlRepeats& repeats,
                 std::unique_ptr<ControlConnection> connection);
  // Closes and joins the threads.
  ~ControlSession();
  ControlSession(const ControlSession&) = delete;
  ControlSession& operator=(const ControlSession&) = delete;

  void Start();
  // The keyer ends: every wait ends, the connection is shut, nothing more is played.
  void Close();
  // Both threads are done.
  bool Finished() const { return readerDone_ && workerDone_; }

 private:
  struct State;

  void ReadRequests();
  void TakeLine(const std::string& line);
  // An error answer to what was read, after the answers before it.
  void AnswerInTurn(const std::string& usage);
  void AnswerRequests();

  ControlHost& host_;
  ControlRepeats& repeats_;
  std::unique_ptr<ControlConnection> connection_;
  // Shared with the handlers given to the host, which may outlive the session.
  std::shared_ptr<State> state_;
  std::atomic<bool> readerDone_{false};
  std::atomic<bool> workerDone_{false};
  std::thread reader_;
  std::thread worker_;
};
