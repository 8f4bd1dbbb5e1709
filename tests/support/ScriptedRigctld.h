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
  // answers: command without its newline ("T 1") to answer without its newline ("RPRT -11").
  explicit ScriptedRigctld(std::map<std::string, std::string> answers);
  ~ScriptedRigctld();
  ScriptedRigctld(const ScriptedRigctld&) = delete;
  ScriptedRigctld& operator=(const ScriptedRigctld&) = delete;

  // 0 when no socket could be had.
  uint16_t Port() const { return port_; }
  std::vector<std::string> Commands() const;

 private:
  void Serve();
  void Converse(int connection);

  std::map<std::string, std::string> answers_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> commands_;
  std::thread server_;
};
