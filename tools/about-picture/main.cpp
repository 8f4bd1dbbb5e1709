// Draws the About box's picture and writes it twice: as the JPEG that the program embeds
// (about/AboutPicture.jpg) and as the lossless PPM that the decoder's tests compare it with
// (tests/image/AboutPicture.ppm). Both files are committed; after a change to the drawing,
// regenerate them from a configured build tree with
//   cmake --build build --target regenerate_about_picture
// or by hand with
//   build/bin/make_about_picture about/AboutPicture.jpg tests/image/AboutPicture.ppm
// and commit the two files together.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/about-picture/AboutScene.h"
#include "tools/about-picture/JpegWriter.h"
#include "tools/about-picture/PpmWriter.h"

namespace {

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <picture.jpg> <reference.ppm>\n", argv[0]);
    return 2;
  }
  try {
    const Bitmap picture = DrawAboutScene();
    WriteFile(argv[1], EncodeJpeg(picture));
    WriteFile(argv[2], EncodePpm(picture));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
