#include <windows.h>
#include <commctrl.h>

#include "platform/forms/NativeApplication.h"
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

class Win32Application : public NativeApplication {
 public:
  Win32Application() { LoadCommonControls(); }

  std::unique_ptr<DialogService> MakeDialogs() const override {
    return std::make_unique<Win32DialogService>();
  }

  // Windows takes a program's icon from its executable and has no desktop entries.
  void SetDesktopName(const std::string&) override {}

  void RunLoop() override {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
      HandleQueuedMessage(message, ShiftStateOf(message));
    }
  }

  void EndLoop() override { ::PostQuitMessage(0); }

  void PostTerminate() override { ApplicationWindow::PostTerminate(); }

  void PostToGuiThread(std::function<void()> call) override {
    ApplicationWindow::PostCall(std::move(call));
  }

 private:
  // Made once the common controls are loaded. The application object destroys its forms before
  // this, so their windows go before the window that parked their controls.
  ApplicationWindow window_;
};

}  // namespace

std::unique_ptr<NativeApplication> MakeNativeApplication(int&, char**) {
  return std::make_unique<Win32Application>();
}
