#pragma once

#include <cstdint>
#include <vector>

#include "platform/image/Bitmap.h"

// Baseline JPEG through libjpeg's compressor: quality 90, no chroma subsampling (4:4:4, since the
// picture's thin coloured lines smear at 4:2:0 and the size gained is a few kilobytes), Huffman
// tables optimised for the picture, JFIF header.
inline constexpr int kAboutPictureQuality = 90;

std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap);
