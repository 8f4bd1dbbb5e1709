#pragma once

#include <cstdio>
#include <string>

#include "platform/dialogs/DialogService.h"

// The benchmarks' modal boxes: none waits; a message, which a measured run should not show, is
// reported on stderr so that a figure taken with one is not trusted.
class SilentDialogs : public DialogService {
 public:
  void ShowMessage(MessageKind, const std::string& text) override {
    std::fprintf(stderr, "unexpected message: %s\n", text.c_str());
  }
  std::string InputBox(const std::string&, const std::string&,
                       const std::string& defaultText) override {
    return defaultText;
  }
  std::optional<std::string> ChooseFileToOpen(const std::string&, const std::string&) override {
    return std::nullopt;
  }
};
