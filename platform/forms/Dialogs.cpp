/*
 * Forwards the forms' message and input boxes to whichever dialog service the application object
 * holds at the moment of the call.
 */
#include "platform/forms/Dialogs.h"

#include "platform/forms/TApplication.h"

void MessageDlg(const std::string& text, MessageKind kind) {
  Application->Dialogs().ShowMessage(kind, text);
}

std::string InputBox(const std::string& caption, const std::string& prompt,
                     const std::string& defaultText) {
  return Application->Dialogs().InputBox(caption, prompt, defaultText);
}
