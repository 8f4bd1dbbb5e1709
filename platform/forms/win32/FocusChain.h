#pragma once

class TControl;
class TForm;

// Whether Tab stops at the control: enabled, visible buttons and edit boxes, and the check boxes
// and radio buttons that say they are tab stops.
bool TakesFocus(const TControl& control);

// Focuses the first control of the form that takes the focus, or the form itself when none does.
void FocusFirstControl(const TForm& form);

// Moves the focus from the control (null: the form) to the next one in tab order that takes it,
// or to the previous one, going round at the ends.
void MoveFocus(const TForm& form, const TControl* from, bool backwards);
