#include "tools/about-picture/JpegWriter.h"

#include <cstdlib>
#include <memory>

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

void UseFullChromaResolution(jpeg_compress_struct& info) {
  for (int i = 0; i < info.num_components; ++i) {
    info.comp_info[i].h_samp_factor = 1;
    info.comp_info[i].v_samp_factor = 1;
  }
}

}  // namespace

// This is a build-time tool: libjpeg's default error handler, which prints the message and ends
// the process with a failure status, is what it wants. The input is our own well-formed buffer.
std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap) {
  jpeg_error_mgr errors;
  jpeg_compress_struct info;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* raw = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &raw, &size);
  info.image_width = static_cast<JDIMENSION>(bitmap.width);
  info.image_height = static_cast<JDIMENSION>(bitmap.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kAboutPictureQuality, TRUE);
  UseFullChromaResolution(info);
  info.optimize_coding = TRUE;
  jpeg_start_compress(&info, TRUE);
  const size_t rowBytes = static_cast<size_t>(bitmap.width) * 3;
  while (info.next_scanline < info.image_height) {
    // libjpeg's row type is not const, but the compressor only reads the rows.
    JSAMPROW row = const_cast<uint8_t*>(bitmap.rgb.data()) + info.next_scanline * rowBytes;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  const std::unique_ptr<unsigned char, FreeBuffer> buffer(raw);
  return std::vector<uint8_t>(raw, raw + size);
}
