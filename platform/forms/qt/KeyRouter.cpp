#include "platform/forms/qt/KeyRouter.h"

#include <QKeyEvent>
#include <QWidget>

#include "platform/forms/TApplication.h"
#include "platform/forms/TForm.h"
#include "platform/forms/qt/NativeControl.h"
#include "platform/forms/qt/VirtualKeys.h"

namespace {

// Only the GUI thread sends key presses; a sending made while another one is handled (the nested
// event loop of a wait or a box) lies inside it.
const KeyRouter::Sending* innermost = nullptr;

}  // namespace

KeyRouter::Sending::Sending(const QObject* receiver, const QEvent* event)
    : receiver_(receiver), event_(event), outer_(innermost) {
  innermost = this;
}

KeyRouter::Sending::~Sending() { innermost = outer_; }

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  if (innermost == nullptr || !innermost->IsFirstStop(watched, event)) return false;
  auto* widget = static_cast<QWidget*>(watched);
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
