#include "platform/forms/TApplication.h"

#include <windows.h>
#include <commctrl.h>

#include "platform/forms/TForm.h"
#include "platform/forms/win32/KeyRouter.h"
#include "platform/forms/win32/Win32DialogService.h"
#include "platform/forms/win32/WindowClasses.h"

namespace {

// The tooltip class comes from the common controls, which must be loaded first.
void LoadCommonControls() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_WIN95_CLASSES;
  ::InitCommonControlsEx(&controls);
}

}  // namespace

struct NativeApplication {
  NativeApplication() { LoadCommonControls(); }
  ApplicationWindow window;
};

TApplication::TApplication(int&, char**)
    : TComponent(nullptr),
      native_(std::make_unique<NativeApplication>()),
      ownDialogs_(std::make_unique<Win32DialogService>()),
      dialogs_(ownDialogs_.get()) {
  Application = this;
}

TApplication::~TApplication() {
  // The forms' windows go before the application window that parked their controls.
  DestroyComponents();
  Application = nullptr;
}

// Windows takes a program's icon from its executable and has no desktop entries.
void TApplication::SetDesktopName(const std::string&) {}

void TApplication::Run() {
  if (MainForm() == nullptr) return;
  Guard([this] { MainForm()->Show(); });
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    HandleQueuedMessage(message, ShiftStateOf(message));
  }
  terminating_ = false;
}

void TApplication::Terminate() {
  terminating_ = true;
  ::PostQuitMessage(0);
}

void TApplication::TerminateFromAnyThread() { ApplicationWindow::PostTerminate(); }
