#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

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
  std::string Ptt() const { return FromAnotherClient("t"); }
  // What the daemon answers a command ("T 1") of another client, on a connection of its own.
  std::string FromAnotherClient(const std::string& command) const;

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

// A daemon gone wrong on a free loopback port: it answers its first `answered` commands as
// rigctld does ("0" to "t", "RPRT 0" to "T N"), and each later one with bytes that never end in
// a line end, for as long as the client reads them.
class EndlessLineListener {
 public:
  explicit EndlessLineListener(int answered);
  ~EndlessLineListener();
  EndlessLineListener(const EndlessLineListener&) = delete;
  EndlessLineListener& operator=(const EndlessLineListener&) = delete;

  uint16_t Port() const { return port_; }
  // How many answers without a line end it has begun.
  int Streams() const { return streams_; }

 private:
  void Serve();
  void Converse(int client);
  void Stream(int client);
  // Waits up to a short while for the events; false when the listener is stopping.
  bool Ready(int fd, short events, bool& ready) const;

  int fd_ = -1;
  uint16_t port_ = 0;
  int answered_;
  std::atomic<int> streams_{0};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};
