/*
 * Shows a bitmap in a painted control. SetPicture keeps the bitmap, converts it into the native
 * DIB, asks for a repaint and, with AutoSize, fits the control to it; painting draws it at the
 * top-left corner.
 */
#include "platform/forms/TImage.h"

#include "platform/forms/win32/DibImage.h"
#include "platform/forms/win32/PaintedControl.h"

namespace {

// The picture is converted once, when set; painting only copies it out.
struct NativeImage : PaintedControl {
  NativeImage()
      : PaintedControl(Kind::Picture, [this](HDC dc, const RECT&) { picture.Draw(dc, 0, 0); }) {}
  DibImage picture;
};

}  // namespace

TImage::TImage(TComponent* owner) : TControl(owner, std::make_unique<NativeImage>()) {}

void TImage::SetPicture(const Bitmap& picture) {
  picture_ = picture;
  static_cast<NativeImage&>(Native()).picture = DibImage(picture, 0, picture.width);
  ::InvalidateRect(Native().hwnd, nullptr, TRUE);
  // An empty picture keeps the current size, so clearing the picture does not shrink the control
  // to nothing.
  if (AutoSize && !picture.IsEmpty()) {
    SetWidth(picture.width);
    SetHeight(picture.height);
  }
}
