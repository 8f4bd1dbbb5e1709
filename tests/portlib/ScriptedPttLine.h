#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "portlib/PttLine.h"

// A device's PTT line that does as the test scripts it: each command in turn goes through,
// fails, or fails after reaching the device (a keying that arrives late); the line's level is
// what the commands that reached it made it, or what the test sets (another program); a read
// back gives the level unless the test scripts the answer. Shared with the test through
// Script, under its own lock, since the library's timer thread drives the line too.
class ScriptedPttLine : public PttLine {
 public:
  enum class Command { kGoes, kFails, kFailsButReaches };
  struct Script {
    std::mutex mutex;
    bool opens = true;
    std::deque<Command> commands;   // the next Set's outcome first; kGoes once they run out
    std::optional<Reading> answer;  // what a read back gives instead of the level
    bool keyed = false;             // the line's level
    std::vector<std::string> calls;
  };

  explicit ScriptedPttLine(std::shared_ptr<Script> script) : script_(std::move(script)) {}

  std::string Way() const override { return "the scripted line"; }
  bool Open(std::string& why) override {
    const std::lock_guard<std::mutex> lock(script_->mutex);
    if (script_->opens) return true;
    why = "the scripted line is unplugged";
    return false;
  }
  bool Set(bool keyed, std::string& why) override {
    const std::lock_guard<std::mutex> lock(script_->mutex);
    script_->calls.push_back(keyed ? "key" : "unkey");
    Command command = Command::kGoes;
    if (!script_->commands.empty()) {
      command = script_->commands.front();
      script_->commands.pop_front();
    }
    if (command != Command::kFails) script_->keyed = keyed;
    if (command == Command::kGoes) return true;
    why = std::string(keyed ? "keying" : "unkeying") + " timed out";
    return false;
  }
  Reading ReadBack(std::string& why) override {
    const std::lock_guard<std::mutex> lock(script_->mutex);
    script_->calls.push_back("read");
    if (script_->answer == Reading::kFailed) why = "the question timed out";
    if (script_->answer) return *script_->answer;
    return script_->keyed ? Reading::kKeyed : Reading::kDown;
  }
  void Close() override {}

 private:
  std::shared_ptr<Script> script_;
};
