#pragma once

#include "platform/forms/TControl.h"
#include "platform/image/Bitmap.h"

// Shows a picture. With AutoSize on it takes the picture's size; an empty picture shows nothing.
class TImage : public TControl {
 public:
  explicit TImage(TComponent* owner);

  void SetPicture(const Bitmap& picture);
  const Bitmap& Picture() const { return picture_; }
  bool AutoSize = false;

 private:
  Bitmap picture_;
};
