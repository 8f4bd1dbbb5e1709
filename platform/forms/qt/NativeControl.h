#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>

#include "platform/forms/TFont.h"

class TControl;

// The Qt widget behind a control. The control owns it; when Qt has already destroyed it with its
// parent widget, the pointer is null and nothing is deleted twice.
struct NativeControl {
  explicit NativeControl(QWidget* widget);
  virtual ~NativeControl();

  // The widget that the control's children are placed on.
  virtual QWidget* ClientWidget() const { return widget.data(); }

  QPointer<QWidget> widget;
};

// Links a widget to the control it stands for, so that key events find their control.
void LinkWidget(QWidget* widget, TControl* control);
TControl* ControlOfWidget(const QWidget* widget);

QString ToQString(const std::string& text);
std::string FromQString(const QString& text);
// The original bytes when the widget still shows exactly them, else the widget's text: bytes
// that are not valid UTF-8 survive a round trip through a widget that was not edited.
std::string KeepBytesIfUnchanged(const QString& shown, const std::string& original);

QFont ToQFont(const TFont& font);
