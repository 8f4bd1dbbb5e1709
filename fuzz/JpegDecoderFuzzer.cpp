// A JPEG picture as the fuzzer makes it, decoded as the About box decodes its picture: either a
// whole picture of the size it says, or nothing and a reason.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/image/JpegDecoder.h"

namespace {
void Require(bool condition) {
  if (!condition) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string failure;
  const Bitmap bitmap = DecodeJpeg(std::span<const uint8_t>(data, size), failure);
  if (bitmap.IsEmpty()) {
    Require(!failure.empty());
    return 0;
  }
  Require(failure.empty());
  Require(bitmap.width <= kMaxJpegSide && bitmap.height <= kMaxJpegSide);
  Require(bitmap.rgb.size() ==
          static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height) * 3);
  return 0;
}
