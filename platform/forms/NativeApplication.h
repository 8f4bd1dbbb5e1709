#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/dialogs/DialogService.h"

// What the application object asks of its GUI backend: the system's own boxes, the message loop
// and the desktop's name for the program. Each backend makes one, and only one, through
// MakeNativeApplication.
class NativeApplication {
 public:
  virtual ~NativeApplication() = default;

  // The boxes of the system the forms run on, made once the backend is up.
  virtual std::unique_ptr<DialogService> MakeDialogs() const = 0;
  virtual void SetDesktopName(const std::string& name) = 0;
  // Dispatches events until EndLoop is called from a handler.
  virtual void RunLoop() = 0;
  virtual void EndLoop() = 0;
  // From any thread: the GUI thread runs Application->Terminate() once its loop next runs.
  virtual void PostTerminate() = 0;
  // From any thread: the GUI thread runs call once it next handles events, in nested loops
  // too; a call still waiting when the backend goes is dropped uncalled.
  virtual void PostToGuiThread(std::function<void()> call) = 0;
};

// The backend's application; argc and argv are the program's, which some backends read.
std::unique_ptr<NativeApplication> MakeNativeApplication(int& argc, char** argv);
