#pragma once

#include <cstdint>
#include <span>

// The About box's picture: a baseline JPEG of 157 x 184 pixels in 24-bit colour, built into the
// program from about/AboutPicture.jpg. Decode it with DecodeJpeg (platform/image/JpegDecoder.h).
std::span<const uint8_t> AboutPictureJpeg();
