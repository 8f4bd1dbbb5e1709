#pragma once

#include <string>
#include <vector>

#include "platform/forms/TControl.h"
#include "platform/forms/TFont.h"

enum class TFormBorderStyle { bsSingle, bsDialog };

struct TBorderIcons {
  bool systemMenu = true;
  bool minimize = true;
  bool maximize = false;
  bool operator==(const TBorderIcons&) const = default;
};

// A top-level window. Its size is that of its client area, which excludes the menu bar; the
// controls on it are placed relative to that client area.
class TButton;

class TForm : public TControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  void SetCaption(const std::string& caption) override;
  void SetClientSize(int width, int height);
  int ClientWidth() const;
  int ClientHeight() const;
  // The window's position on the screen.
  void SetPosition(int left, int top);
  // A single border shows the icons asked for; a dialog's shows the close box alone.
  void SetBorderStyle(TFormBorderStyle style, TBorderIcons icons);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetFont(const TFont& font);
  const TFont& Font() const { return font_; }

  // Shows the window without waiting; a window already shown only comes to the front.
  // OnShow runs each time the window goes from hidden to shown.
  void Show();
  void Hide();
  // As the close box: the main form ends the message loop, any other form is hidden.
  void Close();
  void BringToFront();
  bool Showing() const;

  // Chains the keyboard focus through the controls by their tab order, parent by parent.
  // Forms call it once their controls are all in place.
  void UpdateTabOrder();
  // Every control on the form, parent before its children, in tab order.
  std::vector<TControl*> ControlsInTabOrder() const;

  // The button that Enter clicks when no other button has the focus; none by default.
  TButton* DefaultButton() const;

  bool KeyPreview = false;
  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;

  // A key pressed on the form, as the platform handles it: first OnKeyDown as DispatchKeyDown
  // says, then the platform's own keys: Alt+F4 closes the form, Enter clicks the focused button
  // or else the default one. True when the key was used up.
  bool HandleKeyDown(TControl* focused, uint16_t key, TShiftState shift);

  // Sends a key down to the form as the platform does: to the focused control's OnKeyDown, or
  // to the form's own when no control has the focus or key preview is on. Returns the key as the
  // handlers left it.
  uint16_t DispatchKeyDown(TControl* focused, uint16_t key, TShiftState shift);

 private:
  // The native calls behind Show (the window appears) and SetBorderStyle (the frame shows these
  // icons, in a dialog's border when asked).
  void ShowNative();
  void ShowBorder(bool dialogFrame, TBorderIcons icons);

  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSingle;
  TBorderIcons borderIcons_;
  TFont font_;
};
