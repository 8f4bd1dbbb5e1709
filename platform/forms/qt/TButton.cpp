/*
 * Backs a button with a Qt push button whose clicks run Click inside the application's Guard.
 */
#include "platform/forms/TButton.h"

#include <QPushButton>

#include "platform/forms/TApplication.h"
#include "platform/forms/qt/NativeControl.h"

TButton::TButton(TComponent* owner)
    : TButton(owner, std::make_unique<NativeControl>(new QPushButton)) {}

// Every method casts the native widget to a QPushButton, so a native control passed here must hold
// one.
TButton::TButton(TComponent* owner, std::unique_ptr<NativeControl> native)
    : TControl(owner, std::move(native)) {
  auto* button = static_cast<QPushButton*>(Native().widget.data());
  // Windows buttons take the focus when clicked, and Enter is handled by the form.
  button->setFocusPolicy(Qt::StrongFocus);
  // Without this, the focused button would press itself on Enter.
  button->setAutoDefault(false);
  ConnectClicked();
}

void TButton::ConnectClicked() {
  auto* button = static_cast<QPushButton*>(Native().widget.data());
  QObject::connect(button, &QPushButton::clicked,
                   [this] { Application->Guard([this] { Click(); }); });
}

void TButton::SetCaption(const std::string& caption) {
  TControl::SetCaption(caption);
  static_cast<QPushButton*>(Native().widget.data())->setText(ToQString(caption));
}
