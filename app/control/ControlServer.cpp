/*
 * Accepts control connections on its own thread and gives each accepted client a ControlSession
 * that shares the host and one ControlRepeats. It refuses, with a usage answer, any peer of
 * another user and any client beyond kMaxClients. The constructor sets an operator-input handler
 * that ends every repeat. The destructor clears that handler, closes the listener so the accept
 * thread can be joined, then closes and frees the sessions. Finished sessions are reaped before
 * each new client is counted.
 */
#include "app/control/ControlServer.h"

#include "control/ControlAnswer.h"

namespace {
constexpr const char* kPeerTopic = "control peer";
constexpr const char* kEndpointTopic = "control endpoint";
}  // namespace

ControlServer::ControlServer(ControlHost& host, std::unique_ptr<ControlListener> listener,
                             OperatorLog& log)
    : host_(host), listener_(std::move(listener)), reasons_(log) {
  host_.SetOperatorInputHandler(
      [this] { repeats_.EndAll("the repeat was stopped by a key or click in the window"); });
}

ControlServer::~ControlServer() {
  // Cleared first, so no key or click in the window calls a handler bound to a server being
  // destroyed.
  host_.SetOperatorInputHandler(nullptr);
  // Closing the listener lets the accept loop stop taking clients, so the join below can finish.
  listener_->Close();
  if (acceptor_.joinable()) acceptor_.join();
  std::lock_guard lock(mutex_);
  for (auto& session : sessions_) session->Close();
  sessions_.clear();
}

std::unique_ptr<ControlServer> ControlServer::OpenForThisUser(ControlHost& host, OperatorLog& log) {
  const ControlAddress address = ThisUsersControlAddress();
  ControlListenResult opened = ListenForControl(address);
  switch (opened.outcome) {
    case ControlListenResult::Outcome::Opened: {
      auto server = std::make_unique<ControlServer>(host, std::move(opened.listener), log);
      server->Start();
      return server;
    }
    case ControlListenResult::Outcome::AnotherRuns:
      log.Report("control endpoint: another Talmona takes the requests at " + address.endpoint +
                 "; this one takes none");
      return nullptr;
    case ControlListenResult::Outcome::Failed:
      log.Report(opened.reason + "; this Talmona takes no requests from other programs");
      return nullptr;
  }
  return nullptr;
}

void ControlServer::Start() {
  acceptor_ = std::thread([this] { AcceptClients(); });
}

void ControlServer::AcceptClients() {
  for (;;) {
    std::unique_ptr<ControlConnection> connection;
    try {
      connection = listener_->Accept();
    } catch (const ControlEndpointError& error) {
      reasons_.Report(kEndpointTopic, std::string(error.what()) + "; no more requests are taken");
      return;
    }
    // A null connection means the listener was closed, and the accept thread ends.
    if (connection == nullptr) return;
    if (!connection->PeerIsThisUser()) {
      reasons_.Report(kPeerTopic, "control endpoint: refused a request of " +
                                      connection->PeerName() +
                                      ": only the keyer's own user may make them");
      Refuse(*connection, "only the keyer's own user may make requests");
      continue;
    }
    // Finished sessions are reaped before the count. For example, 16 sessions of which 3 have
    // finished leave room for a new client instead of a refusal.
    EndFinishedSessions();
    std::lock_guard lock(mutex_);
    if (sessions_.size() >= kMaxClients) {
      Refuse(*connection, "too many clients at once; try again when one has finished");
      continue;
    }
    sessions_.push_back(std::make_unique<ControlSession>(host_, repeats_, std::move(connection)));
    sessions_.back()->Start();
  }
}

void ControlServer::Refuse(ControlConnection& connection, const std::string& sentence) {
  try {
    connection.Write(ControlAnswer::Usage(sentence).Format() + "\n");
  } catch (const ControlEndpointError&) {
    // The client has gone already.
  }
  connection.Shutdown();
}

void ControlServer::EndFinishedSessions() {
  // Finished sessions are moved here and destroyed when the function returns, after the lock is
  // released, since each session's destructor joins its threads.
  std::list<std::unique_ptr<ControlSession>> finished;
  {
    std::lock_guard lock(mutex_);
    for (auto it = sessions_.begin(); it != sessions_.end();) {
      if ((*it)->Finished()) {
        finished.push_back(std::move(*it));
        it = sessions_.erase(it);
      } else {
        ++it;
      }
    }
  }
}
