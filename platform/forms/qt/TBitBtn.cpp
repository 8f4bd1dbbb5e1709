/*
 * Shows a bitmap button's glyph as the icon of its Qt push button. The glyph is a strip of square
 * images side by side: the first is the normal look and the second, when there is one, the
 * disabled look. The colour of the strip's bottom-left pixel is masked out of both as transparent.
 */
#include "platform/forms/TBitBtn.h"

#include <QBitmap>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>

#include "platform/forms/qt/BitmapImage.h"
#include "platform/forms/qt/NativeControl.h"

namespace {

// One image of the glyph with its transparent colour masked out.
QPixmap GlyphImage(const Bitmap& glyph, int index, QRgb transparent) {
  QPixmap pixmap = QPixmap::fromImage(ToQImage(glyph, index * glyph.height, glyph.height));
  pixmap.setMask(pixmap.createMaskFromColor(transparent, Qt::MaskInColor));
  return pixmap;
}

}  // namespace

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

// Each image is as wide as the strip is high, so a 32 by 16 strip holds 2 glyphs.
int TBitBtn::NumGlyphs() const { return glyph_.IsEmpty() ? 0 : glyph_.width / glyph_.height; }

void TBitBtn::SetGlyph(const Bitmap& glyph) {
  glyph_ = glyph;
  auto* button = static_cast<QPushButton*>(Native().widget.data());
  if (glyph.IsEmpty()) {
    button->setIcon(QIcon());
    return;
  }
  // The pixels are 3 bytes each, row after row, so this is the first pixel of the last row.
  const size_t bottomLeft = static_cast<size_t>(glyph.height - 1) * glyph.width * 3;
  const QRgb transparent =
      qRgb(glyph.rgb[bottomLeft], glyph.rgb[bottomLeft + 1], glyph.rgb[bottomLeft + 2]);
  QIcon icon;
  icon.addPixmap(GlyphImage(glyph, 0, transparent), QIcon::Normal);
  if (NumGlyphs() > 1) icon.addPixmap(GlyphImage(glyph, 1, transparent), QIcon::Disabled);
  button->setIcon(icon);
  button->setIconSize(QSize(glyph.height, glyph.height));
}
