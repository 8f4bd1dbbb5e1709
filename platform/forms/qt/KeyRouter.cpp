#include "platform/forms/qt/KeyRouter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/forms/TApplication.h"
#include "platform/forms/TForm.h"
#include "platform/forms/qt/NativeControl.h"
#include "platform/forms/qt/VirtualKeys.h"

namespace {

// A key press travels from the focus widget up to its window; only its first stop counts.
bool IsFirstDelivery(const QWidget* widget) {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr ? widget == focus : widget->isWindow();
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
  Application->Guard([&] { used = form->HandleKeyDown(focused, virtualKey, shift); });
  return used;
}
