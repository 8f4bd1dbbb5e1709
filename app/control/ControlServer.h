#pragma once

#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "app/control/ControlHost.h"
#include "app/control/ControlRepeats.h"
#include "app/control/ControlSession.h"
#include "platform/control/ControlEndpoint.h"
#include "platform/diagnostics/OncePerCause.h"

// Takes the requests of other programs at the control endpoint and has the window carry them
// out (see ControlSession). Its accept thread takes the clients: only the program's own user's,
// and at most kMaxClients at once; each gets a session of its own. The operator's own keys and
// clicks in the window end every repeat.
class ControlServer {
 public:
  static constexpr size_t kMaxClients = 16;

  ControlServer(ControlHost& host, std::unique_ptr<ControlListener> listener, OperatorLog& log);
  // The endpoint goes, the sessions end and what they wait for is let go.
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  void Start();

  // Opens this user's endpoint and starts a server on it. None when another keyer holds the
  // endpoint or it cannot be opened; the log says which, and why.
  static std::unique_ptr<ControlServer> OpenForThisUser(ControlHost& host, OperatorLog& log);
  // For a process that ends at once: the endpoint's name goes now.
  void RemoveEndpointNow() noexcept { listener_->RemoveNow(); }

 private:
  void AcceptClients();
  void Refuse(ControlConnection& connection, const std::string& sentence);
  void EndFinishedSessions();

  ControlHost& host_;
  std::unique_ptr<ControlListener> listener_;
  // Only the accept thread reports through it.
  OncePerCause reasons_;
  ControlRepeats repeats_;
  std::mutex mutex_;
  std::list<std::unique_ptr<ControlSession>> sessions_;
  std::thread acceptor_;
};
