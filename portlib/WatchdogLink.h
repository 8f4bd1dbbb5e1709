#pragma once

#include <cstdint>
#include <string>

// The library's side of its watchdog: a process of its own (talmona-ptt-watchdog, beside the
// library) that outlives the one that loaded it. It is started when a line is first keyed,
// with the read end of a channel as its standard input; the library tells it on that channel
// which ports are keyed (or may be) and which are down, one short line each:
//
//   "K 0378\n"   the port's line may be keyed from now on
//   "D 0378\n"   it is down
//   "done\n"     the library is unloading with every line down: nothing is left to do
//
// When the channel ends without "done" (the process died, however: SIGKILL, the OOM killer,
// a fault), the watchdog drops every line still keyed or unknown and ends. It never keys.
//
// On POSIX the channel is a socket pair and the watchdog is started with posix_spawn, in a
// session of its own. On Windows it is an anonymous pipe and the watchdog is started with
// CreateProcess; it also inherits a handle of the program's process and waits on it, so that
// the program's end is seen (TerminateProcess included) even while another process holds a
// copy of the pipe. On both it inherits nothing of the program's but these and its standard
// error.
class WatchdogLink {
 public:
#if defined(_WIN32)
  static constexpr const char* kProgramFile = "talmona-ptt-watchdog.exe";
#else
  static constexpr const char* kProgramFile = "talmona-ptt-watchdog";
#endif

  // program: the watchdog's executable.
  explicit WatchdogLink(std::string program) : program_(std::move(program)) {}
  // Closes the channel: without "done" before, the watchdog drops what it was told is keyed.
  ~WatchdogLink();
  WatchdogLink(const WatchdogLink&) = delete;
  WatchdogLink& operator=(const WatchdogLink&) = delete;

  // Starts the watchdog for portio.ini at configPath, simulating every port into tracePath
  // when that is not empty. False, with why, when it cannot run.
  bool Start(const std::string& configPath, const std::string& tracePath, std::string& why);
  bool Running() const { return channel_ >= 0; }
  // The library's end of the channel, for the fatal-signal handler's word; -1 when none.
  intptr_t Channel() const { return channel_; }

  bool Keyed(uint16_t base, std::string& why) { return Tell(Message('K', base), why); }
  bool Down(uint16_t base, std::string& why) { return Tell(Message('D', base), why); }
  bool Done(std::string& why);

  static std::string Message(char kind, uint16_t base);

 private:
  bool Tell(const std::string& message, std::string& why);
  void Close();

  std::string program_;
  intptr_t channel_ = -1;
  intptr_t process_ = -1;
  bool done_ = false;
};
