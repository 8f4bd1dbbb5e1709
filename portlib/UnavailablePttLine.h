#pragma once

#include <string>

#include "portlib/PttLine.h"

// A route of a kind that this build of the library cannot reach: it never opens, and says why.
class UnavailablePttLine : public PttLine {
 public:
  UnavailablePttLine(std::string way, std::string why)
      : way_(std::move(way)), why_(std::move(why)) {}

  std::string Way() const override { return way_; }
  bool Open(std::string& why) override {
    why = why_;
    return false;
  }
  bool Set(bool, std::string& why) override { return Open(why); }
  void Close() override {}

 private:
  std::string way_;
  std::string why_;
};
