#pragma once

#include "platform/forms/TControl.h"

enum class TBevelCut { bvNone, bvLowered, bvRaised };

// A frame that holds other controls, drawn with an outer and an inner bevel.
class TPanel : public TControl {
 public:
  explicit TPanel(TComponent* owner);

  TBevelCut BevelInner() const { return bevelInner_; }
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelInner(TBevelCut cut);
  void SetBevelOuter(TBevelCut cut);

 private:
  TBevelCut bevelInner_ = TBevelCut::bvNone;
  TBevelCut bevelOuter_ = TBevelCut::bvRaised;
};
