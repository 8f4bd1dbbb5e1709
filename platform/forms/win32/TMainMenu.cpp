/*
 * Makes a native menu bar and sets it on one form. The bar records that form, so entries added
 * later can register their commands with it and resize it.
 */
#include "platform/forms/TMainMenu.h"

#include <stdexcept>

#include "platform/forms/TForm.h"
#include "platform/forms/TMenuItem.h"
#include "platform/forms/win32/NativeForm.h"
#include "platform/forms/win32/NativeMenu.h"

TMainMenu::TMainMenu(TComponent* owner, TForm& form)
    : TComponent(owner), form_(form), native_(std::make_unique<NativeMenuBar>()) {
  NativeForm& nativeForm = NativeFormOf(form);
  native_->menu = ::CreateMenu();
  // This throws before SetMenu, so the form is left without a bar.
  if (native_->menu == nullptr) throw std::runtime_error("The menu bar could not be made.");
  native_->form = &nativeForm;
  ::SetMenu(nativeForm.hwnd, native_->menu);
  // The bar takes its height from the window, not from the client area.
  nativeForm.ApplyClientSize();
}

TMainMenu::~TMainMenu() = default;
