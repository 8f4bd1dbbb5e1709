#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

// Debian's rigctld with its dummy radio (model 1, PTT by CAT) on a free port of the loopback
// interface, chosen when it starts; stopped when it goes. The test asks it for the radio's PTT
// with rigctld's own protocol.
class RigctldDaemon {
 public:
  RigctldDaemon();
  ~RigctldDaemon() { Stop(); }
  RigctldDaemon(const RigctldDaemon&) = delete;
  RigctldDaemon& operator=(const RigctldDaemon&) = delete;

  // False, with why, when no daemon could be started.
  bool Start(std::string& why);
  // Starts again on the same port.
  bool Restart(std::string& why);
  void Stop();

  uint16_t Port() const { return port_; }
  // "0" or "1" as the daemon answers "t"; the failure's words when it does not.
  std::string Ptt() const;

  // A free TCP port on 127.0.0.1, as the kernel hands them out.
  static uint16_t FreePort();

 private:
  bool Launch(std::string& why);

  uint16_t port_ = 0;
  pid_t pid_ = -1;
};

// A listening socket on a free loopback port that takes connections (the kernel completes
// them) and never says a word: a daemon that hangs.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  uint16_t Port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};
