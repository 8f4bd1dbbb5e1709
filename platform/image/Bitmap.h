#pragma once

#include <cstdint>
#include <vector>

// A picture in 24-bit colour: red, green and blue bytes for each pixel, rows from top to bottom
// with no padding between them, so a row is 3 * width bytes and rgb holds 3 * width * height.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  bool IsEmpty() const { return width <= 0 || height <= 0 || rgb.empty(); }
};
