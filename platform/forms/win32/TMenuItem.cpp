/*
 * Each item appends an untitled entry to its main menu's bar under a new command number. It
 * registers a callback in the form's command map, so the form's WM_COMMAND handling calls Click,
 * and its destructor removes both again. The item copies the bar handle and form pointer from its
 * TMainMenu, so that menu must be built first.
 */
#include "platform/forms/TMenuItem.h"

#include <stdexcept>

#include "platform/forms/TMainMenu.h"
#include "platform/forms/win32/NativeForm.h"
#include "platform/forms/win32/NativeMenu.h"
#include "platform/forms/win32/WideText.h"

namespace {

// Menu commands count from 1000, clear of IDOK, IDCANCEL and the other dialog identifiers.
UINT NextMenuCommand() {
  // The counter only grows, so numbers from destroyed items are never given out again.
  static UINT next = 1000;
  return next++;
}

}  // namespace

TMenuItem::TMenuItem(TComponent* owner, TMainMenu& menu)
    : TComponent(owner), native_(std::make_unique<NativeMenuItem>()) {
  native_->command = NextMenuCommand();
  native_->menu = menu.Native().menu;
  native_->form = menu.Native().form;
  // The entry starts with no text; SetCaption gives it its label.
  if (!::AppendMenuW(native_->menu, MF_STRING, native_->command, L"")) {
    throw std::runtime_error("The menu entry could not be made.");
  }
  native_->form->menuCommands[native_->command] = [this] { Click(); };
  ::DrawMenuBar(native_->form->hwnd);
}

TMenuItem::~TMenuItem() {
  native_->form->menuCommands.erase(native_->command);
  // The bar may already be destroyed by the time the item goes.
  if (::IsMenu(native_->menu)) ::DeleteMenu(native_->menu, native_->command, MF_BYCOMMAND);
}

void TMenuItem::SetCaption(const std::string& caption) {
  caption_ = caption;
  ::ModifyMenuW(native_->menu, native_->command, MF_BYCOMMAND | MF_STRING, native_->command,
                ToWide(caption).c_str());
  ::DrawMenuBar(native_->form->hwnd);
  // A first entry gives the bar its height.
  native_->form->ApplyClientSize();
}
