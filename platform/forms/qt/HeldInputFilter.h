#pragma once

#include <QObject>

// Catches the input that comes while a blocking call of busy work is waited for (see
// TBusyWait) and gives it to HeldInput, which holds it or takes it as the stop. Installed on the
// application for good, after every other filter so that it sees the events first: a filter
// installed while Qt is handing an event through the filters would be handed the event again.
class HeldInputFilter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
