#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/image/Bitmap.h"

// Pictures wider or taller than this are refused from their header, before any pixel memory is
// taken: a damaged or hostile header may claim up to 65500 pixels a side.
inline constexpr int kMaxJpegSide = 16384;

// Ceiling on libjpeg's own working memory. A progressive picture keeps all its DCT coefficients
// (two bytes per sample) until the last scan; 64 MiB holds those of a 3000 x 3000 colour picture,
// far beyond anything the program shows, and stops a forged header from claiming gigabytes.
inline constexpr long kMaxJpegWorkingMemory = 64L * 1024 * 1024;

// Pictures of more scans than this are refused as they are read. libjpeg's own progression writes
// ten for a colour picture; a forged one may hold thousands, each a walk over the whole picture.
inline constexpr int kMaxJpegScans = 100;

// Decodes a JPEG picture held in memory with libjpeg into 24-bit RGB; grayscale pictures come out
// as RGB with three equal bytes. Any fault gives an empty Bitmap and never ends the process:
// - anything libjpeg rejects (not a JPEG, damaged tables or markers, colour spaces it cannot turn
//   into RGB such as CMYK);
// - a side above kMaxJpegSide, more scans than kMaxJpegScans, more working memory than
//   kMaxJpegWorkingMemory, or more blocks than the data's length can code;
// - any corrupt-data warning. libjpeg decodes a truncated picture to its end by padding it with
//   grey, and skips damaged entropy data with only a warning; such a picture is wrong, so any
//   warning counts as failure and no partly decoded picture is ever handed out.
Bitmap DecodeJpeg(std::span<const uint8_t> bytes);

// The same; on failure `failure` receives libjpeg's message or ours, on success it is cleared.
Bitmap DecodeJpeg(std::span<const uint8_t> bytes, std::string& failure);
