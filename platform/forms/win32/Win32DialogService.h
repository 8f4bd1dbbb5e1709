#pragma once

#include <string>

#include "platform/dialogs/DialogService.h"

// The modal boxes as Windows shows them, over the active window: the system's message box and
// file chooser, and an input box of our own. Each blocks input to every form of the program
// while it is shown, not only to the window it is shown over.
class Win32DialogService : public DialogService {
 public:
  void ShowMessage(MessageKind kind, const std::string& text) override;
  std::string InputBox(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override;
  std::optional<std::string> ChooseFileToOpen(const std::string& filter,
                                              const std::string& lastFile) override;
};

// "Description|pattern|..." as the file chooser takes it: each part ended by a NUL, the whole
// by one more. An odd part at the end, a description without patterns, is left out.
std::wstring ToOpenFileFilter(const std::string& filter);
