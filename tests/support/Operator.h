#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/TForm.h"
#include "platform/forms/TShiftState.h"

class TControl;
class TEdit;

// What a form test does as the operator would, on real controls of the GUI backend it runs on:
// qt/Operator.cpp drives Qt widgets, win32/Operator.cpp Windows API windows through the message
// loop. Each call returns once the handlers it set off have run.
namespace Operator {

// The Tab key's virtual key code: Tab moves the focus, on every backend its own way.
inline constexpr uint16_t kTab = 9;

// Shows the form and makes it the active window, which takes the keys.
void ShowActive(TForm& form);
// The form's window itself takes the focus, none of its controls.
void FocusForm(TForm& form);
// No window of the program keeps the keyboard focus, as when the operator clicks into another
// program's window.
void FocusNothing();
// Presses and releases a key, with the modifiers held, where the keyboard focus is.
void Press(uint16_t key, TShiftState shift = {});
// A click with the left mouse button on the control, where a check box or a radio button has
// its box.
void Click(TControl& control);
// The close box of the form's window.
void CloseBox(TForm& form);
// Goes to the end of the edit's text and types there.
void TypeAtEnd(TEdit& edit, const std::string& text);
// Puts the text on the clipboard and pastes it into the edit with the cursor at that place.
void Paste(TEdit& edit, int cursor, const std::string& text);

// The text the edit's window shows, as the operator reads it.
std::string ShownText(const TEdit& edit);

// Where the control's top left corner is in the client area of its form, read from the
// native windows.
struct Point {
  int x;
  int y;
  bool operator==(const Point&) const = default;
};
Point PlaceInForm(TControl& control);
// Where the form's window, frame and all, is on the screen.
Point WindowPlace(const TForm& form);
// The icons that the frame of the form's window shows, read from the native window.
TBorderIcons FrameIcons(const TForm& form);
// The control that has the keyboard focus, none when another program's window or no control
// of ours has it.
TControl* FocusedControl();

}  // namespace Operator
