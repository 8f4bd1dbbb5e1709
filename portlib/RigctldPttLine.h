#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "portlib/PttLine.h"
#include "portlib/RouteSpec.h"
#include "portlib/TcpClient.h"

// PTT through a running rig-control daemon (hamlib's rigctld), which other programs on the
// station share. Its network protocol is one line per command and one per answer, stable
// across hamlib's versions:
//
//   sent      answer        meaning
//   --------  ------------  ------------------------------------------------------------
//   "T 1\n"   "RPRT 0\n"    PTT on; "RPRT -N\n" is hamlib's error N (a negative number)
//   "T 0\n"   "RPRT 0\n"    PTT off
//   "t\n"     "0\n", "1\n"  the radio's PTT state; "RPRT -N\n" on an error
//
// Opening connects (4532 is rigctld's own port) and asks for the PTT state, so that a daemon
// that does not answer is found before it is needed; nothing is keyed or unkeyed then, since
// another program may be transmitting through the same daemon. Each command, with connecting
// again after a lost connection, has kCommandTime; a connection the daemon closed is replaced
// within that time, up to kExchanges times in all. A connection that failed or timed out is
// closed, so that a late answer can never be taken for the next command's.
class RigctldPttLine : public PttLine {
 public:
  static constexpr std::chrono::milliseconds kCommandTime{400};
  // A restarted rigctld has closed the old connection, and now and then resets a fresh one it
  // has just accepted: a third try is what makes the key-up after a restart reliable.
  static constexpr int kExchanges = 3;

  explicit RigctldPttLine(const RouteSpec& route) : host_(route.device), port_(route.tcpPort) {}

  std::string Way() const override;
  bool Open(std::string& why) override;
  bool Set(bool keyed, std::string& why) override;
  void Close() override { connection_.Close(); }
  // The daemon's answer is never awaited: the process is going.
  FatalDrop DropOnDeath() const override { return connection_.SendOnDeath("T 0\n"); }

  // Hamlib's words for the error number of an "RPRT -N" answer.
  static std::string ErrorText(int code);

 private:
  bool Command(const std::string& command, std::string& answer, std::string& why);
  bool Exchange(const std::string& command, std::string& answer,
                std::chrono::steady_clock::time_point deadline, std::string& why);
  std::string Address() const;

  std::string host_;
  uint16_t port_;
  TcpClient connection_;
};
