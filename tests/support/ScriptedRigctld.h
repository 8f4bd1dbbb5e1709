#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A stand-in for rigctld on a free loopback port that answers each command line with the
// answer the test gave for it ("RPRT -8" for any other) and records the commands in the order
// they came, over any number of connections one after another.
class ScriptedRigctld {
 public:
  // An answer never sent: the daemon reads the command and stalls.
  static constexpr const char* kSilence = "";

  // answers: command without its newline ("T 1") to answer without its newline ("RPRT -11").
  explicit ScriptedRigctld(std::map<std::string, std::string> answers);
  // A command's answers in turn, the last one kept for every later time it comes; spelt out as
  // Turns{...} in a test, since two bare texts in braces would also make a string.
  using Turns = std::vector<std::string>;
  explicit ScriptedRigctld(std::map<std::string, Turns> answers);
  ~ScriptedRigctld();
  ScriptedRigctld(const ScriptedRigctld&) = delete;
  ScriptedRigctld& operator=(const ScriptedRigctld&) = delete;

  // 0 when no socket could be had.
  uint16_t Port() const { return port_; }
  std::vector<std::string> Commands() const;

 private:
  void Serve();
  void Converse(int connection);
  // The answer to this coming of the command, under mutex_.
  std::string Answer(const std::string& command);

  std::map<std::string, Turns> answers_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> commands_;
  std::thread server_;
};
