#include "platform/forms/qt/BitmapImage.h"

QImage ToQImage(const Bitmap& bitmap) { return ToQImage(bitmap, 0, bitmap.width); }

QImage ToQImage(const Bitmap& bitmap, int x, int width) {
  if (bitmap.IsEmpty()) return {};
  const QImage whole(bitmap.rgb.data(), bitmap.width, bitmap.height, bitmap.width * 3,
                     QImage::Format_RGB888);
  // copy(): the image must not point into the bitmap's buffer once it is handed on.
  return whole.copy(x, 0, width, bitmap.height);
}
