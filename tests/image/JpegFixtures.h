#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/Bitmap.h"

// Small pictures made on the spot with libjpeg's compressor, and the files the tests compare with.
enum class JpegKind { kGrayscale, kCmyk, kProgressiveColour, kArithmeticColour };

// A picture of the given kind whose samples are a diagonal ramp: sample = (x + 2 * y) * 4 % 256,
// the same value in every component.
std::vector<uint8_t> MakeTestJpeg(JpegKind kind, int width, int height);

// A progressive grayscale ramp with a scan of its own for each of the 64 coefficients, each coded
// in `passes` scans of successive approximation (1 or 2): 64 or 128 scans in all.
std::vector<uint8_t> MakeScanPerCoefficientJpeg(int width, int height, int passes);

std::vector<uint8_t> ReadBinaryFile(const std::string& path);

// A binary PPM (P6, maxval 255) as written by make_about_picture; an empty Bitmap if it is not one.
Bitmap ReadPpm(const std::string& path);
