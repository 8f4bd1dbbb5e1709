#pragma once

#include <string>

#include "platform/dialogs/DialogService.h"

// The modal boxes as the forms call them; they go through the application's dialog service.

// A box of the given kind with a single OK button.
void MessageDlg(const std::string& text, MessageKind kind);

// A prompt with OK and Cancel: the edited text after OK, defaultText after Cancel.
std::string InputBox(const std::string& caption, const std::string& prompt,
                     const std::string& defaultText);
