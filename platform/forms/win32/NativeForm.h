#pragma once

#include <windows.h>

#include <functional>
#include <map>

#include "platform/forms/win32/FontHandle.h"
#include "platform/forms/win32/NativeControl.h"

class TForm;

// A form is a top-level window of our own class; its client area holds the controls, and its
// menu bar, when it has one, sits above the client area.
struct NativeForm : NativeControl {
  explicit NativeForm(TForm& form);

  // A form's own place is its client area; the window's position on the screen is set apart.
  RECT Bounds() const override;
  void SetBounds(int left, int top, int width, int height) override;
  std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Sizes the window so that its client area is the size asked for, under the current border
  // and menu bar.
  void ApplyClientSize();
  // The tooltip window of the form, made on first use.
  HWND HintWindow();

  TForm& form;
  int clientWidth = 0;
  int clientHeight = 0;
  FontHandle font;
  // The control that had the focus when the window was last deactivated.
  HWND lastFocus = nullptr;
  std::map<UINT, std::function<void()>> menuCommands;

 private:
  void Activated();

  HWND hintWindow_ = nullptr;
};

NativeForm& NativeFormOf(const TForm& form);
