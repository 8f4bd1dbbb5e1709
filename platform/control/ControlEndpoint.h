#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "control/ControlAddress.h"

// The control endpoint as the system offers it: a Unix stream socket on POSIX, a named pipe on
// Windows. Either way a connection is a byte stream in both directions, for the program's own
// user only, and never reachable from the network.
// Threads: the server side is driven by threads of the caller's own: one blocks in Accept,
// and each connection's reader blocks in Read. Close (of the listener) and Shutdown (of a
// connection) may be called from any other thread and make those blocking calls return, so
// that the threads can be joined.

class ControlEndpointError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ControlConnection {
 public:
  virtual ~ControlConnection() = default;

  // Blocks until some bytes come, and returns how many; 0 at the end of the stream (the peer
  // closed or half-closed it, or StopReading was called). Raises ControlEndpointError.
  virtual size_t Read(char* buffer, size_t size) = 0;
  // Writes all the bytes, waiting a bounded time for a peer that does not read; raises
  // ControlEndpointError when the peer is gone or does not take them.
  virtual void Write(std::string_view bytes) = 0;
  // After Read has returned 0: blocks until the peer has closed its end for good, not only
  // half-closed it (at once on a system without half-closes), or until Shutdown.
  virtual void WaitForPeerToClose() = 0;
  // From any thread: a Read blocked now or later returns 0, so does WaitForPeerToClose; the
  // peer sees the end of the stream, and writes fail from then on.
  virtual void Shutdown() noexcept = 0;
  // The peer runs as the program's own user (the socket's peer credentials, the pipe client's
  // account), checked when the connection was made.
  virtual bool PeerIsThisUser() const = 0;
  // Who the peer is, for the log: "uid 1000", "user alice".
  virtual std::string PeerName() const = 0;
};

class ControlListener {
 public:
  virtual ~ControlListener() = default;

  // Blocks until a client connects; nullptr once Close has been called.
  virtual std::unique_ptr<ControlConnection> Accept() = 0;
  // From any thread: Accept returns nullptr, now or when next called, and the endpoint is
  // gone: no client can connect any more.
  virtual void Close() noexcept = 0;
  // Takes the endpoint's name away at once, for a process that ends without running its
  // destructors; safe on any thread.
  virtual void RemoveNow() noexcept = 0;
};

struct ControlListenResult {
  enum class Outcome { Opened, AnotherRuns, Failed };

  Outcome outcome = Outcome::Failed;
  std::unique_ptr<ControlListener> listener;  // when Opened
  std::string reason;                         // when Failed: what failed, where and why
};

// Where this user's endpoint is on this system.
ControlAddress ThisUsersControlAddress();

// Opens the endpoint at the address, replacing one that a program killed left behind; when
// another program holds it, it is left alone.
ControlListenResult ListenForControl(const ControlAddress& address);

// Connects to the endpoint at the address: nullptr when no program takes requests there.
// Raises ControlEndpointError when the endpoint is not this user's own, or cannot be reached
// for another reason.
std::unique_ptr<ControlConnection> ConnectToControl(const ControlAddress& address);
