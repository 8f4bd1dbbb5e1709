/*
 * Builds small JPEG pictures in memory with libjpeg's compressor, and reads the binary and PPM
 * files that tests compare against. Every picture goes through Compress. Either LayoutOf or the
 * scan-per-coefficient builder picks the colour space, the component count, progression and
 * arithmetic coding. Compress then writes each row with one ramp value repeated in every
 * component, and copies out the compressed bytes. ReadPpm loads the whole file through
 * ReadBinaryFile and keeps only a P6 file with maxval 255 whose pixels exactly fill what follows
 * the header.
 */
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

// jpeg_mem_dest hands back a malloc'd buffer, so it must be released with free, not delete.
struct FreeBuffer {
  void operator()(unsigned char* buffer) const { std::free(buffer); }
};

struct Layout {
  J_COLOR_SPACE space;
  int components;
  bool progressive;
  bool arithmetic;
};

Layout LayoutOf(JpegKind kind) {
  switch (kind) {
    case JpegKind::kGrayscale:
      return {JCS_GRAYSCALE, 1, false, false};
    case JpegKind::kCmyk:
      return {JCS_CMYK, 4, false, false};
    case JpegKind::kProgressiveColour:
      return {JCS_RGB, 3, true, false};
    case JpegKind::kArithmeticColour:
      return {JCS_RGB, 3, false, true};
  }
  // Reached only for a value outside the enumerators; it gives plain baseline RGB.
  return {JCS_RGB, 3, false, false};
}

// Rises by 4 per column and 8 per row, wrapping at 256: x=60, y=10 gives 80*4=320, so 64.
uint8_t RampSample(int x, int y) { return static_cast<uint8_t>((x + 2 * y) * 4 % 256); }

// The inputs are the test's own, so libjpeg's default error handler (print and exit) is enough.
// `scans` is a scan script of the caller's, or empty for the layout's own.
std::vector<uint8_t> Compress(const Layout& layout, int width, int height,
                              const std::vector<jpeg_scan_info>& scans) {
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
  // jpeg_set_defaults reads in_color_space, so the fields above must come first, and it resets
  // quality, progression and coding, so those must come after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (layout.progressive) jpeg_simple_progression(&info);
  info.arith_code = layout.arithmetic ? TRUE : FALSE;
  // A caller's script replaces the one jpeg_simple_progression chose; libjpeg keeps only the
  // pointer, which stays valid because scans outlives the compression.
  if (!scans.empty()) {
    info.scan_info = scans.data();
    info.num_scans = static_cast<int>(scans.size());
  }
  jpeg_start_compress(&info, TRUE);
  // One interleaved row of width times components samples, refilled for every scanline.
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
  // Owned only after jpeg_destroy_compress, and freed once the bytes are copied into the returned
  // vector.
  const std::unique_ptr<unsigned char, FreeBuffer> buffer(raw);
  return std::vector<uint8_t>(raw, raw + size);
}

}  // namespace

std::vector<uint8_t> MakeTestJpeg(JpegKind kind, int width, int height) {
  return Compress(LayoutOf(kind), width, height, {});
}

std::vector<uint8_t> MakeScanPerCoefficientJpeg(int width, int height, int passes) {
  // Successive approximation: the first pass codes all bits but the lowest, the second that bit.
  std::vector<jpeg_scan_info> scans;
  for (int coefficient = 0; coefficient < DCTSIZE2; ++coefficient) {
    for (int pass = 0; pass < passes; ++pass) {
      // With passes 2, each coefficient gets a scan with Ah 0, Al 1, then one with Ah 1, Al 0;
      // with passes 1, a single scan with both 0. The DC coefficient 0 also gets scans of its own.
      const int high = pass == 0 ? 0 : 1;
      const int low = pass + 1 == passes ? 0 : 1;
      scans.push_back({1, {0}, coefficient, coefficient, high, low});
    }
  }
  // The progressive flag's simple script is set and then overridden by this one.
  return Compress({JCS_GRAYSCALE, 1, true, false}, width, height, scans);
}

std::vector<uint8_t> ReadBinaryFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector.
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
  // A failed extraction, another magic or maxval, or a non-positive size all give an empty Bitmap.
  if (!header || magic != "P6" || maxval != 255 || width <= 0 || height <= 0) return {};
  header.get();  // the single white-space character that ends the header
  // The stream holds the whole file, so its position is the pixel data's offset in the bytes.
  const size_t start = static_cast<size_t>(header.tellg());
  const size_t length = static_cast<size_t>(width) * height * 3;
  // For a 2x2 picture behind the 11-byte header "P6\n2 2\n255\n", exactly 23 bytes are accepted;
  // trailing or missing bytes are rejected.
  if (bytes.size() != start + length) return {};
  Bitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  return bitmap;
}
