#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "portlib/FatalDrop.h"
#include "portlib/HostResolver.h"

// A TCP connection for a line protocol, every step bounded by a deadline: finding the host's
// address, connecting, sending and waiting for a line never outlast it. The build picks the
// system's sockets (POSIX, or Winsock on Windows). Closed when it goes.
class TcpClient {
 public:
  using Deadline = std::chrono::steady_clock::time_point;
  static constexpr size_t kMaxLine = 512;

  TcpClient();
  // Host names found through resolver, on a thread of their own that is left to finish alone
  // when the deadline comes first; addresses written out are taken at once.
  explicit TcpClient(std::shared_ptr<HostResolver> resolver) : resolver_(std::move(resolver)) {}
  ~TcpClient() { Close(); }
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  bool Connect(const std::string& host, uint16_t port, Deadline deadline, std::string& why);
  bool Send(const std::string& text, Deadline deadline, std::string& why);
  // The next line the peer sends, without its line end. A line longer than kMaxLine is no
  // answer of a line protocol: it fails the call, so that a peer that streams data without a
  // line end can neither hold the caller past the deadline nor fill its memory.
  bool ReceiveLine(std::string& line, Deadline deadline, std::string& why);
  void Close();
  bool IsOpen() const { return socket_ != kNoSocket; }
  // The one call that sends text on the open connection, for a dying process.
  FatalDrop SendOnDeath(const char* text) const { return FatalDrop::Send(socket_, text); }

 private:
  static constexpr intptr_t kNoSocket = -1;

  bool Resolve(const std::string& host, uint16_t port, Deadline deadline,
               std::vector<HostAddress>& addresses, std::string& why);
  // Keeps this code mapped for a lookup thread that may outlive the library's unloading.
  static void KeepCodeLoaded();

  // The next line already received, taken out of received_; false when there is none yet.
  bool TakeLine(std::string& line);
  // False, with why, when what is received holds no line and may not wait for more.
  bool MayReceiveMore(Deadline deadline, std::string& why) const;

  std::shared_ptr<HostResolver> resolver_;
  intptr_t socket_ = kNoSocket;
  // Bytes received after the last full line.
  std::string received_;
};
