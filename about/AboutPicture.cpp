#include "about/AboutPicture.h"

namespace {

// The bytes of about/AboutPicture.jpg as the build wrote them out (see about/CMakeLists.txt).
constexpr uint8_t kAboutPictureJpeg[] = {
#include "AboutPictureBytes.inc"
};

}  // namespace

std::span<const uint8_t> AboutPictureJpeg() { return kAboutPictureJpeg; }
