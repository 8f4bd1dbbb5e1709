#pragma once

#include <windows.h>

#include <functional>

// The window classes of our own: forms, containers that draw their frame (panels), and controls
// that paint themselves (bevels, images). One window procedure serves them all and hands each
// message to the control behind the window.
inline constexpr wchar_t kFormClass[] = L"TalmonaForm";
inline constexpr wchar_t kContainerClass[] = L"TalmonaContainer";
inline constexpr wchar_t kPaintedClass[] = L"TalmonaPainted";

// The hidden window of the application: it parks the controls that have no parent yet (a child
// window cannot be made without one) and takes the request to end the message loop, which any
// thread may post.
class ApplicationWindow {
 public:
  ApplicationWindow();
  ~ApplicationWindow();
  ApplicationWindow(const ApplicationWindow&) = delete;
  ApplicationWindow& operator=(const ApplicationWindow&) = delete;

  // The one window of the running application; throws when there is no application object.
  static HWND Handle();
  // Asks the message loop to end; safe from any thread.
  static void PostTerminate();
  // Has the GUI thread make the call once it next handles messages; safe from any thread.
  static void PostCall(std::function<void()> call);

 private:
  HWND window_;
};
