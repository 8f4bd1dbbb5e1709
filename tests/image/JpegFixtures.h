#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/Bitmap.h"

// Small pictures made on the spot with libjpeg's compressor, and the files the tests compare with.
enum class JpegKind { kGrayscale, kCmyk, kProgressiveColour };

// A picture of the given kind whose samples are a diagonal ramp: sample = (x + 2 * y) * 4 % 256,
// the same value in every component.
std::vector<uint8_t> MakeTestJpeg(JpegKind kind, int width, int height);

std::vector<uint8_t> ReadBinaryFile(const std::string& path);

// A binary PPM (P6, maxval 255) as written by make_about_picture; an empty Bitmap if it is not one.
Bitmap ReadPpm(const std::string& path);
