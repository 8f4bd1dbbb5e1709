#pragma once

#include <optional>
#include <string>

enum class MessageKind { Error, Warning };

// Every modal box the program shows goes through here, so that tests can answer them by script
// and the windows never wait on a real dialog under test.
class DialogService {
 public:
  virtual ~DialogService() = default;

  // A modal box with the kind's icon and caption and a single OK button.
  virtual void ShowMessage(MessageKind kind, const std::string& text) = 0;

  // A modal prompt; the edited text after OK, defaultText after Cancel.
  virtual std::string InputBox(const std::string& caption, const std::string& prompt,
                               const std::string& defaultText) = 0;

  // A modal file chooser. filter is "Description|pattern" pairs joined by "|"; lastFile is the
  // file the dialog returned last (empty at first), where it opens. Empty when cancelled.
  virtual std::optional<std::string> ChooseFileToOpen(const std::string& filter,
                                                      const std::string& lastFile) = 0;
};
