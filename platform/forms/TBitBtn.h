#pragma once

#include "platform/forms/TButton.h"
#include "platform/image/Bitmap.h"

// A push button with a picture beside its caption. The glyph holds its images side by side,
// each as wide as the glyph is high: the normal one first, then the one shown while the button
// is disabled. The colour of its bottom-left pixel is drawn transparent.
class TBitBtn : public TButton {
 public:
  explicit TBitBtn(TComponent* owner);

  void SetGlyph(const Bitmap& glyph);
  const Bitmap& Glyph() const { return glyph_; }
  int NumGlyphs() const;

 private:
  Bitmap glyph_;
};
