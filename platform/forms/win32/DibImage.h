#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/image/Bitmap.h"

// A part of a bitmap as a device-independent bitmap that GDI draws: blue, green, red bytes,
// rows top down, each padded to four bytes.
class DibImage {
 public:
  DibImage() = default;
  // The columns x to x + width of the bitmap; pixels of the colour `transparent` (0xRRGGBB)
  // take the colour `background` instead.
  DibImage(const Bitmap& bitmap, int x, int width, std::optional<uint32_t> transparent = {},
           COLORREF background = 0);

  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Draws the image with its top-left corner at left, top.
  void Draw(HDC dc, int left, int top) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rows_;
};

// The colour of the bitmap's bottom-left pixel, as 0xRRGGBB.
uint32_t BottomLeftColour(const Bitmap& bitmap);
