#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "portlib/FatalDrop.h"

// A TCP connection for a line protocol, every step bounded by a deadline: connecting, sending
// and waiting for a line never outlast it. The build picks the system's sockets (POSIX, or
// Winsock on Windows). Closed when it goes.
class TcpClient {
 public:
  using Deadline = std::chrono::steady_clock::time_point;

  TcpClient() = default;
  ~TcpClient() { Close(); }
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  bool Connect(const std::string& host, uint16_t port, Deadline deadline, std::string& why);
  bool Send(const std::string& text, Deadline deadline, std::string& why);
  // The next line the peer sends, without its line end.
  bool ReceiveLine(std::string& line, Deadline deadline, std::string& why);
  void Close();
  bool IsOpen() const { return socket_ != kNoSocket; }
  // The one call that sends text on the open connection, for a dying process.
  FatalDrop SendOnDeath(const char* text) const { return FatalDrop::Send(socket_, text); }

 private:
  static constexpr intptr_t kNoSocket = -1;

  intptr_t socket_ = kNoSocket;
  // Bytes received after the last full line.
  std::string received_;
};
