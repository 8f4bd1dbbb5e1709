/*
 * Shows a bitmap in a top-left aligned QLabel. With AutoSize on, a picture resizes the control to
 * itself; an empty picture clears the label and leaves the size as it was.
 */
#include "platform/forms/TImage.h"

#include <QLabel>
#include <QPixmap>

#include "platform/forms/qt/BitmapImage.h"
#include "platform/forms/qt/NativeControl.h"

TImage::TImage(TComponent* owner) : TControl(owner, std::make_unique<NativeControl>(new QLabel)) {
  static_cast<QLabel*>(Native().widget.data())->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TImage::SetPicture(const Bitmap& picture) {
  picture_ = picture;
  auto* label = static_cast<QLabel*>(Native().widget.data());
  label->setPixmap(picture.IsEmpty() ? QPixmap() : QPixmap::fromImage(ToQImage(picture)));
  if (AutoSize && !picture.IsEmpty()) {
    SetWidth(picture.width);
    SetHeight(picture.height);
  }
}
