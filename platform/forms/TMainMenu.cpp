#include "platform/forms/TMainMenu.h"

#include "platform/forms/TForm.h"
#include "platform/forms/TMenuItem.h"

// The parts of the menu bar that are the same on every GUI backend.

TMenuItem& TMainMenu::AddItem(const std::string& caption) {
  TMenuItem& item = form_.Create<TMenuItem>(*this);
  item.SetCaption(caption);
  items_.push_back(&item);
  return item;
}
