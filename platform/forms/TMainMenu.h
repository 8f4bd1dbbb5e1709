#pragma once

#include <memory>
#include <vector>

#include "platform/components/TComponent.h"

struct NativeMenuBar;
class TForm;
class TMenuItem;

// A form's menu bar. It sits above the form's client area, which it does not take from.
class TMainMenu : public TComponent {
 public:
  TMainMenu(TComponent* owner, TForm& form);
  ~TMainMenu() override;

  // Adds an entry at the end of the bar; the form owns it.
  TMenuItem& AddItem(const std::string& caption);

  const std::vector<TMenuItem*>& Items() const { return items_; }
  NativeMenuBar& Native() const { return *native_; }

 private:
  TForm& form_;
  std::unique_ptr<NativeMenuBar> native_;
  std::vector<TMenuItem*> items_;
};
