#pragma once

#include "platform/forms/TControl.h"

enum class TBevelStyle { bsLowered, bsRaised };

// A box drawn around an area, sunk into or raised from its parent.
class TBevel : public TControl {
 public:
  explicit TBevel(TComponent* owner);

  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle style);

 private:
  TBevelStyle style_ = TBevelStyle::bsLowered;
};
