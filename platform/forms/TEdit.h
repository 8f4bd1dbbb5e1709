#pragma once

#include "platform/forms/TControl.h"

// A single-line edit box. Its text is kept byte for byte as set, until the operator edits it.
class TEdit : public TControl {
 public:
  // The height an edit box has unless told otherwise.
  static constexpr int kDefaultHeight = 21;

  explicit TEdit(TComponent* owner);

  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);

 private:
  std::string text_;
};
