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
//
// Sharing the radio. The daemon does not say which client keyed it, so the line keeps track of
// whether the radio may carry a keying of its own: from its "T 1" on (answered or not) until a
// drop of its own went through or a reading found the radio down.
// - A key-up asks for the PTT state first and refuses, keying nothing, when the radio is
//   already keyed: another program is transmitting, and its transmission is left alone. Only a
//   keying of the line's own that may still be on (its drop failed) is sent again unasked.
// - Every read-back asks the daemon; nothing is cached. The radio found down while the line
//   keyed it means that someone else dropped it (another client's "T 0", a restarted daemon):
//   the reading is down, why says so, and the line's keying is over.
// - A drop sends "T 0" only while the radio may carry the line's keying; otherwise it sends
//   nothing, and a reading of keyed is someone else's transmission, which is down for this
//   line. So a program that took the radio over after another client dropped the line's
//   keying, and was seen to, is never cut off; one that dropped and keyed it between two
//   questions cannot be told from the line's own keying and is unkeyed with it, since the line
//   must never stay keyed once its program has stopped wanting it.
// - TakeOver makes whatever keying the radio carries the line's own: the watchdog's line for
//   a program that died keyed.
// Between a key-up's question and its "T 1" another client may key as well: the protocol has
// no way to take the radio for one client alone.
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
  // Down or keyed as this line's keying is. Down, why says whose keying the radio carries when
  // it is keyed all the same, or else how the keying the last Set asked for ended.
  Reading ReadBack(std::string& why) override;
  void TakeOver() override { mayHoldRadio_ = true; }
  void Close() override { connection_.Close(); }
  // The daemon's answer is never awaited: the process is going.
  FatalDrop DropOnDeath() const override { return connection_.SendOnDeath("T 0\n"); }

  // Hamlib's words for the error number of an "RPRT -N" answer.
  static std::string ErrorText(int code);
  // Hamlib's words and the answer itself: "function not available on this radio (RPRT -11)".
  static std::string Refusal(const std::string& report);

 private:
  bool Key(std::string& why);
  bool Unkey(std::string& why);
  // The daemon's "t": false, with why, when it gave no state.
  bool AskKeyed(bool& keyed, std::string& why);
  // A "T N" command answered "RPRT 0".
  bool Acknowledged(const std::string& command, std::string& why);
  bool Command(const std::string& command, std::string& answer, std::string& why);
  bool Exchange(const std::string& command, std::string& answer,
                std::chrono::steady_clock::time_point deadline, std::string& why);
  std::string Address() const;

  std::string host_;
  uint16_t port_;
  TcpClient connection_;
  // The radio may carry this line's keying.
  bool mayHoldRadio_ = false;
  // What the last Set asked for.
  bool wanted_ = false;
  // The connection was made again since this line's last "T 1".
  bool reconnected_ = false;
  // How the keying that the last Set asked for ended, or why it never began.
  std::string lostBecause_;
};
