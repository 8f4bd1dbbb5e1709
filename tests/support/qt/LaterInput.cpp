#include "tests/support/LaterInput.h"

#include <QtTest/qtestspontaneevent.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>
#include <chrono>
#include <future>
#include <memory>
#include <utility>
#include <vector>

#include "platform/forms/TControl.h"
#include "platform/forms/TForm.h"
#include "platform/forms/qt/NativeControl.h"
#include "platform/forms/qt/NativeForm.h"
#include "tests/support/qt/QtKeys.h"

// The events are made on the GUI thread: a mouse event made on another thread would make Qt's
// pointing device there too, a child of the application on the wrong thread.
struct LaterInput::Events {
  std::vector<std::pair<QPointer<QWidget>, std::unique_ptr<QEvent>>> queued;
  std::vector<QPointer<QWindow>> closed;
};

LaterInput::LaterInput() : events_(std::make_unique<Events>()) {}
LaterInput::~LaterInput() = default;

void LaterInput::Key(uint16_t key) {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) focus = QApplication::activeWindow();
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    events_->queued.emplace_back(focus,
                                 std::make_unique<QKeyEvent>(type, QtKeyOf(key), Qt::NoModifier));
  }
}

void LaterInput::Click(const TControl& control) {
  QWidget* target = control.Native().widget;
  const QPointF middle(target->width() / 2.0, target->height() / 2.0);
  const QPointF global = target->mapToGlobal(middle);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    events_->queued.emplace_back(
        target,
        std::make_unique<QMouseEvent>(type, middle, global, Qt::LeftButton, held, Qt::NoModifier));
  }
}

void LaterInput::CloseBox(const TForm& form) {
  events_->closed.emplace_back(NativeFormOf(form).window->windowHandle());
}

// A posted event reaches its receiver as the program's own; the window system's close comes
// spontaneous, through the application's filters, to the window: as here, on the GUI thread.
void LaterInput::Send() {
  for (auto& [target, event] : events_->queued) QApplication::postEvent(target, event.release());
  events_->queued.clear();
  for (const QPointer<QWindow>& window : events_->closed) {
    QMetaObject::invokeMethod(
        qApp,
        [window] {
          if (window == nullptr) return;
          QCloseEvent close;
          QSpontaneKeyEvent::setSpontaneous(&close);
          QApplication::instance()->notify(window, &close);
        },
        Qt::QueuedConnection);
  }
  events_->closed.clear();
}

// Posted events are delivered in the order they were posted, whatever their receivers: the
// call runs once the GUI thread has taken everything before it.
bool LaterInput::SendAndAwaitTaken() {
  const auto taken = std::make_shared<std::promise<void>>();
  std::future<void> done = taken->get_future();
  Send();
  QMetaObject::invokeMethod(
      qApp, [taken] { taken->set_value(); }, Qt::QueuedConnection);
  return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}
