#pragma once

#include <string>

#include "platform/components/TComponent.h"
#include "platform/forms/TShiftState.h"

struct NativeMenuItem;
class TMainMenu;

// An entry directly on a form's menu bar.
class TMenuItem : public TComponent {
 public:
  TMenuItem(TComponent* owner, TMainMenu& menu);
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  // Chooses the entry as the operator would: runs OnClick with the entry as sender.
  void Click();

  TNotifyEvent OnClick;

 private:
  std::unique_ptr<NativeMenuItem> native_;
  std::string caption_;
};
