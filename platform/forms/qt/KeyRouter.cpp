#include "platform/forms/qt/KeyRouter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/forms/TApplication.h"
#include "platform/forms/TButton.h"
#include "platform/forms/TForm.h"
#include "platform/forms/qt/NativeControl.h"
#include "platform/forms/qt/VirtualKeys.h"

namespace {

// A key press travels from the focus widget up to its window; only its first stop counts.
bool IsFirstDelivery(const QWidget* widget) {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr ? widget == focus : widget->isWindow();
}

// What the platform does with a key after the handlers; true when the key was used.
bool HandlePlatformKey(TForm& form, TControl* focused, uint16_t key, TShiftState shift) {
  if (key == VirtualKey::F4 && shift == TShiftState{ShiftKey::Alt}) {
    form.Close();
    return true;
  }
  if (key == VirtualKey::Return && shift == TShiftState{}) {
    TButton* button = dynamic_cast<TButton*>(focused);
    if (button == nullptr) button = form.DefaultButton();
    if (button == nullptr) return false;
    button->Click();
    return true;
  }
  return false;
}

}  // namespace

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (!IsFirstDelivery(widget)) return false;
  TControl* control = ControlOfWidget(widget);
  TForm* form = control != nullptr ? control->ParentForm() : nullptr;
  if (form == nullptr) return false;

  const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
  const uint16_t virtualKey = VirtualKeyOf(keyEvent);
  if (virtualKey == 0) return false;
  const TShiftState shift = ShiftStateOf(keyEvent.modifiers());
  TControl* focused = control == form ? nullptr : control;

  bool used = false;
  Application->Guard([&] {
    const uint16_t key = form->DispatchKeyDown(focused, virtualKey, shift);
    used = key == 0 || HandlePlatformKey(*form, focused, key, shift);
  });
  return used;
}
