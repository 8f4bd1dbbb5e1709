#pragma once

#include <windows.h>

#include <functional>
#include <optional>

class TControl;

// The window behind a control. The control owns it; a window that Windows already destroyed
// together with its parent is not destroyed twice.
struct NativeControl {
  explicit NativeControl(HWND window);
  virtual ~NativeControl();
  NativeControl(const NativeControl&) = delete;
  NativeControl& operator=(const NativeControl&) = delete;

  // The window that the control's children are placed in.
  virtual HWND ClientWindow() const { return hwnd; }
  // The control's place relative to its parent's client area.
  virtual RECT Bounds() const;
  virtual void SetBounds(int left, int top, int width, int height);
  // A message to a window of one of our own classes; nullopt leaves it to Windows.
  virtual std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // What the parent passes on from the control: its notifications and owner drawing.
  std::function<void(WORD notification)> onCommand;
  std::function<void(const DRAWITEMSTRUCT& item)> onDrawItem;
  // Text drawn straight onto the parent's button face, with no background of its own.
  bool onButtonFace = false;
  // A font of the control's own, which the form's font does not replace.
  bool ownFont = false;
  // The tooltip window that shows the control's hint while one does, and the window it sits on.
  HWND toolTip = nullptr;
  HWND toolHost = nullptr;

  HWND hwnd;
  TControl* control = nullptr;
};

// A child window of a system class or of our own, parked on the application window until its
// control gets a parent.
HWND CreateControlWindow(const wchar_t* className, DWORD style, DWORD exStyle = 0);

// Links a window to the native control behind it, so that messages and keys find their control.
void LinkWindow(HWND window, NativeControl& native);
void UnlinkWindow(HWND window);
NativeControl* NativeOfWindow(HWND window);
// The control a window stands for, searching up to the window's top-level window: a message box
// over a form is not the form.
TControl* ControlOfWindow(HWND window);

// Gives the font to the control and its children, but for those with a font of their own.
void ApplyFont(const TControl& control, HFONT font);
