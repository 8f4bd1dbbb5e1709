/*
 * Builds a binary PPM by placing a width, height and maxval header before the bitmap's RGB bytes.
 */
#include "tools/about-picture/PpmWriter.h"

#include <string>

std::vector<uint8_t> EncodePpm(const Bitmap& bitmap) {
  const std::string header =
      "P6\n" + std::to_string(bitmap.width) + " " + std::to_string(bitmap.height) + "\n255\n";
  std::vector<uint8_t> bytes(header.begin(), header.end());
  bytes.insert(bytes.end(), bitmap.rgb.begin(), bitmap.rgb.end());
  return bytes;
}
