#include "platform/forms/TMainMenu.h"

#include "platform/forms/TForm.h"
#include "platform/forms/TMenuItem.h"
#include "platform/forms/qt/NativeForm.h"
#include "platform/forms/qt/NativeMenu.h"

TMainMenu::TMainMenu(TComponent* owner, TForm& form)
    : TComponent(owner), form_(form), native_(std::make_unique<NativeMenuBar>()) {
  NativeForm& nativeForm = NativeFormOf(form);
  native_->bar = new QMenuBar(nativeForm.window);
  // The bar belongs to the window, as on Windows, also on desktops with a global menu.
  native_->bar->setNativeMenuBar(false);
  nativeForm.layout->setMenuBar(native_->bar);
}

TMainMenu::~TMainMenu() = default;
