#pragma once

#include <QObject>

// Sees every key press of the application once, at the widget that has the focus, and gives it
// to the forms as the platform does: OnKeyDown first, then the platform's own keys (Alt+F4
// closes the window, Enter clicks the focused or the default button).
class KeyRouter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
