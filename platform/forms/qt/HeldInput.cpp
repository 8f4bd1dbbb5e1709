#include "platform/forms/HeldInput.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <memory>

#include "platform/forms/OutsideInput.h"
#include "platform/forms/TBusyWait.h"
#include "platform/forms/qt/HeldInputFilter.h"
#include "platform/forms/qt/VirtualKeys.h"

// Qt delivers each input event first to the window it came to (a key also as a shortcut
// query to the focus widget), then the window hands it on to its widgets. The input is caught
// at that first stop by the application-wide filter, while a call blocks, and a copy is sent
// to the same receiver later, which hands it on as it would have then.

namespace {

// How often a request put off by a modal box looks again whether the box has gone.
constexpr int kModalRetryMilliseconds = 50;

class HeldEvent : public HeldInput::Input {
 public:
  HeldEvent(QObject* receiver, const QEvent& event, bool closing)
      : receiver_(receiver), event_(event.clone()), closing_(closing) {}

  uint16_t KeyPressed() const override {
    if (event_->type() != QEvent::KeyPress) return 0;
    return VirtualKeyOf(static_cast<const QKeyEvent&>(*event_));
  }

  bool RequestsClose() const override { return closing_; }

  bool HandOver() override {
    if (receiver_ == nullptr) return false;
    QCoreApplication::sendEvent(receiver_, event_.get());
    return true;
  }

 private:
  QPointer<QObject> receiver_;
  std::unique_ptr<QEvent> event_;
  bool closing_;
};

// Only the GUI thread reads and writes it.
int waiting = 0;

bool IsInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

// The close box, the window manager's close, or Alt+F4 where no window manager takes it.
bool IsCloseRequest(const QObject& receiver, const QEvent& event) {
  if (event.type() == QEvent::Close) return receiver.isWindowType() && event.spontaneous();
  if (event.type() != QEvent::KeyPress) return false;
  const auto& key = static_cast<const QKeyEvent&>(event);
  return key.key() == Qt::Key_F4 && key.modifiers() == Qt::AltModifier;
}

class WaitingScope {
 public:
  WaitingScope() { ++waiting; }
  ~WaitingScope() { --waiting; }
  WaitingScope(const WaitingScope&) = delete;
  WaitingScope& operator=(const WaitingScope&) = delete;
};

class QtWait : public HeldInput::Wait {
 public:
  // The quit comes as an event to the loop, so it is dropped with the loop if it comes late.
  void Notify() override {
    notified_ = true;
    QMetaObject::invokeMethod(&loop_, &QEventLoop::quit, Qt::QueuedConnection);
  }

  void HandleEventsUntilNotified() override {
    WaitingScope holding;
    loop_.exec();
    if (notified_) return;
    // Only the end of the application ends the loop early; no loop runs until the program is
    // back in the main one, so the rest of the wait takes the events one at a time.
    TBusyWait::StopInnermost();
    while (!notified_) loop_.processEvents(QEventLoop::WaitForMoreEvents);
  }

 private:
  QEventLoop loop_;
  std::atomic<bool> notified_{false};
};

}  // namespace

bool HeldInputFilter::eventFilter(QObject* watched, QEvent* event) {
  if (waiting == 0 || (!watched->isWidgetType() && !watched->isWindowType())) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    // Claimed, so that no shortcut takes the key: it comes on as a key press, held or Escape.
    event->accept();
    return true;
  }
  const bool closing = IsCloseRequest(*watched, *event);
  if (!closing && !IsInput(*event)) return false;
  return HeldInput::Take(std::make_unique<HeldEvent>(watched, *event, closing));
}

std::unique_ptr<HeldInput::Wait> HeldInput::MakeWait() { return std::make_unique<QtWait>(); }

// A modal box keeps the operator's keys from the main window; a request that comes meanwhile
// waits for the box to go rather than act behind it.
void HeldInput::RunOutside(const std::shared_ptr<OutsideAction>& action) {
  if (QApplication::activeModalWidget() != nullptr) {
    QTimer::singleShot(kModalRetryMilliseconds, qApp, [action] { TakeOutside(action); });
  } else {
    action->Run();
  }
}
