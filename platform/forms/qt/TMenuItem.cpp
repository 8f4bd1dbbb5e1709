/*
 * Makes each menu item an action directly on the menu's bar; triggering it runs Click inside the
 * application's Guard.
 */
#include "platform/forms/TMenuItem.h"

#include "platform/forms/TApplication.h"
#include "platform/forms/TMainMenu.h"
#include "platform/forms/qt/NativeControl.h"
#include "platform/forms/qt/NativeMenu.h"

TMenuItem::TMenuItem(TComponent* owner, TMainMenu& menu)
    : TComponent(owner), native_(std::make_unique<NativeMenuItem>()) {
  // addAction appends, so items stand on the bar in the order they are made. Each starts without
  // text until SetCaption.
  native_->action = menu.Native().bar->addAction(QString());
  QObject::connect(native_->action, &QAction::triggered,
                   [this] { Application->Guard([this] { Click(); }); });
}

TMenuItem::~TMenuItem() = default;

void TMenuItem::SetCaption(const std::string& caption) {
  caption_ = caption;
  native_->action->setText(ToQString(caption));
}
