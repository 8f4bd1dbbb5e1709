#pragma once

#include <QProxyStyle>

// The application's style as Qt chooses it, except that the menu bar's extension arrow (the
// button a bar shows only when its items do not fit) is loaded at its first use. Every menu bar
// makes that button, and loading its picture has Qt load every image format plugin of the
// machine to ask whether it reads PNG, which the windows' own pictures never need (they are
// decoded before Qt sees them); the forms' bars fit their items, so the arrow is never drawn.
class DeferredIconStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};
