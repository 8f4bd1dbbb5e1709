#pragma once

#include <cstdint>
#include <vector>

#include "platform/image/Bitmap.h"

// Binary PPM (P6) with a maxval of 255: a short text header, then the RGB bytes as they are.
std::vector<uint8_t> EncodePpm(const Bitmap& bitmap);
