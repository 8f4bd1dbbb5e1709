#include "tests/image/JpegFixtures.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

// jpeglib.h uses FILE and size_t without including their headers.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace {

struct FreeBuffer {
  void operator()(unsigned char* buffer) const { std::free(buffer); }
};

struct Layout {
  J_COLOR_SPACE space;
  int components;
  bool progressive;
};

Layout LayoutOf(JpegKind kind) {
  switch (kind) {
    case JpegKind::kGrayscale:
      return {JCS_GRAYSCALE, 1, false};
    case JpegKind::kCmyk:
      return {JCS_CMYK, 4, false};
    case JpegKind::kProgressiveColour:
      return {JCS_RGB, 3, true};
  }
  return {JCS_RGB, 3, false};
}

uint8_t RampSample(int x, int y) { return static_cast<uint8_t>((x + 2 * y) * 4 % 256); }

}  // namespace

// The inputs are the test's own, so libjpeg's default error handler (print and exit) is enough.
std::vector<uint8_t> MakeTestJpeg(JpegKind kind, int width, int height) {
  const Layout layout = LayoutOf(kind);
  jpeg_error_mgr errors;
  jpeg_compress_struct info;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* raw = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &raw, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = layout.components;
  info.in_color_space = layout.space;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (layout.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * layout.components);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < layout.components; ++c) row[x * layout.components + c] = RampSample(x, y);
    }
    JSAMPROW rowPointer = row.data();
    jpeg_write_scanlines(&info, &rowPointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  const std::unique_ptr<unsigned char, FreeBuffer> buffer(raw);
  return std::vector<uint8_t>(raw, raw + size);
}

std::vector<uint8_t> ReadBinaryFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bitmap ReadPpm(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBinaryFile(path);
  std::istringstream header(std::string(bytes.begin(), bytes.end()));
  std::string magic;
  int width = 0;
  int height = 0;
  int maxval = 0;
  header >> magic >> width >> height >> maxval;
  if (!header || magic != "P6" || maxval != 255 || width <= 0 || height <= 0) return {};
  header.get();  // the single white-space character that ends the header
  const size_t start = static_cast<size_t>(header.tellg());
  const size_t length = static_cast<size_t>(width) * height * 3;
  if (bytes.size() != start + length) return {};
  Bitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  return bitmap;
}
