/*
 * Copies a range of columns of an RGB bitmap into 24-bit pixel rows and draws them with
 * SetDIBitsToDevice. A constructor given bounds outside the bitmap leaves an empty image, which
 * Draw skips.
 */
#include "platform/forms/win32/DibImage.h"

namespace {

size_t RowBytes(int width) {
  // Width times 3, rounded up to a multiple of 4: width 5 gives 15, then 16; width 4 gives 12.
  return (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
}

uint32_t ColourAt(const Bitmap& bitmap, size_t offset) {
  // Packs the pixel's red, green and blue bytes into 0xRRGGBB, the form `transparent` is given in.
  return static_cast<uint32_t>(bitmap.rgb[offset]) << 16 |
         static_cast<uint32_t>(bitmap.rgb[offset + 1]) << 8 | bitmap.rgb[offset + 2];
}

}  // namespace

DibImage::DibImage(const Bitmap& bitmap, int x, int width, std::optional<uint32_t> transparent,
                   COLORREF background) {
  // Any of these leaves width_ and height_ at 0, so IsEmpty holds and Draw does nothing.
  if (bitmap.IsEmpty() || x < 0 || width <= 0 || x + width > bitmap.width) return;
  width_ = width;
  height_ = bitmap.height;
  const size_t rowBytes = RowBytes(width);
  // Zero-filled, so the padding bytes at the end of each row stay 0.
  rows_.assign(rowBytes * static_cast<size_t>(height_), 0);
  for (int row = 0; row < height_; ++row) {
    for (int column = 0; column < width; ++column) {
      // Source rows are bitmap.width pixels of 3 bytes: in a 32-pixel-wide bitmap, row 1 with x 16
      // and column 0 starts at (32 + 16) * 3 = 144.
      const size_t from = (static_cast<size_t>(row) * bitmap.width + x + column) * 3;
      uint8_t* to = &rows_[static_cast<size_t>(row) * rowBytes + static_cast<size_t>(column) * 3];
      if (transparent && ColourAt(bitmap, from) == *transparent) {
        // The destination stores blue first, so the COLORREF's parts are taken one by one, not
        // copied as a word.
        to[0] = GetBValue(background);
        to[1] = GetGValue(background);
        to[2] = GetRValue(background);
      } else {
        // The source is red, green, blue; the destination wants them reversed.
        to[0] = bitmap.rgb[from + 2];
        to[1] = bitmap.rgb[from + 1];
        to[2] = bitmap.rgb[from];
      }
    }
  }
}

void DibImage::Draw(HDC dc, int left, int top) const {
  if (IsEmpty()) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  // Negative: the rows run from top to bottom, as in the bitmap.
  info.bmiHeader.biHeight = -height_;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  ::SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(width_), static_cast<DWORD>(height_), 0, 0,
                      0, static_cast<UINT>(height_), rows_.data(), &info, DIB_RGB_COLORS);
}

uint32_t BottomLeftColour(const Bitmap& bitmap) {
  // The bitmap must not be empty: this is the first pixel of the last row.
  return ColourAt(bitmap, static_cast<size_t>(bitmap.height - 1) * bitmap.width * 3);
}
