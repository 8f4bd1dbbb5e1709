#pragma once

#include "platform/forms/TControl.h"
#include "platform/forms/TFont.h"

// A line of text. With AutoSize on (the default) it takes the size of its text.
class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner);

  void SetCaption(const std::string& caption) override;
  // A font of the label's own instead of its form's.
  void SetFont(const TFont& font);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  // The parent shows through around the text; a label draws no background of its own anyway.
  void SetTransparent(bool transparent);

 protected:
  void ParentChanged() override { FitToText(); }

 private:
  void FitToText();

  bool autoSize_ = true;
};
