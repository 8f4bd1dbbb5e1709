#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/DialogService.h"

// Answers every modal box from a script and records what was shown.
class ScriptedDialogs : public DialogService {
 public:
  struct Message {
    MessageKind kind;
    std::string text;
    bool operator==(const Message&) const = default;
  };
  struct Prompt {
    std::string caption, prompt, defaultText;
    bool operator==(const Prompt&) const = default;
  };

  void ShowMessage(MessageKind kind, const std::string& text) override;
  std::string InputBox(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override;
  std::optional<std::string> ChooseFileToOpen(const std::string& filter,
                                              const std::string& lastFile) override;

  // Answers for the next input boxes: a text means OK with that text, nullopt means Cancel.
  std::deque<std::optional<std::string>> inputAnswers;
  // Answers for the next file dialogs: a path means chosen, nullopt means Cancel.
  std::deque<std::optional<std::string>> fileAnswers;

  // Runs while a message box is shown, to look at the world meanwhile.
  std::function<void()> whileShowing;

  std::vector<Message> messages;
  std::vector<Prompt> prompts;
  std::vector<std::string> fileFilters;
  std::vector<std::string> fileStarts;

  std::vector<std::string> MessageTexts() const;
};
