#pragma once

#include <memory>
#include <string>

#include "portlib/PttLine.h"

// A PTT line whose state nobody knows (the program that keyed it is dead): opening it takes
// the line over and drops it, so that the port in front of it, which takes a fresh line for
// unkeyed, is right.
class UnkeyedAtOpen : public PttLine {
 public:
  explicit UnkeyedAtOpen(std::unique_ptr<PttLine> line) : line_(std::move(line)) {}

  std::string Way() const override { return line_->Way(); }
  bool Open(std::string& why) override {
    line_->TakeOver();
    return line_->Open(why) && line_->Set(false, why);
  }
  bool Set(bool keyed, std::string& why) override { return line_->Set(keyed, why); }
  void Close() override { line_->Close(); }

 private:
  std::unique_ptr<PttLine> line_;
};
