#pragma once

#include <QObject>

class QEvent;

// Sees every key press of the application once, at the widget it was sent to, and gives it to
// the forms as the platform does: OnKeyDown first, then the platform's own keys (Alt+F4 closes
// the window, Enter clicks the focused or the default button).
class KeyRouter : public QObject {
 public:
  // One sending of an event to its receiver. Qt hands a key press that the receiver leaves on
  // up through its parents to the window within that one sending, and the filter sees it at
  // every stop; only the sending knows where it began. The focus at filter time does not tell:
  // a handler that waits lets the focus move before the key goes on to the window. The
  // application makes one around each event it sends.
  class Sending {
   public:
    Sending(const QObject* receiver, const QEvent* event);
    ~Sending();
    Sending(const Sending&) = delete;
    Sending& operator=(const Sending&) = delete;

    bool IsFirstStop(const QObject* watched, const QEvent* event) const {
      return watched == receiver_ && event == event_;
    }

   private:
    const QObject* receiver_;
    const QEvent* event_;
    const Sending* outer_;
  };

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
