#include "platform/image/JpegDecoder.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <new>

// jpeglib.h uses FILE and size_t without including their headers.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace {

// libjpeg reports a fatal error by calling error_exit, whose default prints and ends the process,
// and passes warnings to output_message, whose default prints to stderr. Ours keeps the text and
// jumps back to DecodeInto. `base` comes first so that libjpeg's pointer to it points to the whole.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf escape;
  char message[JMSG_LENGTH_MAX];
};

ErrorManager& ErrorsOf(j_common_ptr info) { return *reinterpret_cast<ErrorManager*>(info->err); }

void JumpBackToDecoder(j_common_ptr info) {
  ErrorManager& errors = ErrorsOf(info);
  errors.base.format_message(info, errors.message);
  std::longjmp(errors.escape, 1);
}

// Warnings are counted by libjpeg in num_warnings; the text of the first is kept.
void KeepFirstMessage(j_common_ptr info) {
  ErrorManager& errors = ErrorsOf(info);
  if (errors.message[0] == '\0') errors.base.format_message(info, errors.message);
}

// Called between libjpeg steps, never from inside libjpeg, so a std::bad_alloc cannot cross C
// frames; out of memory is a null row instead. The pixels grow with the rows that decode rather
// than being reserved from the header's claim: a forged or truncated header that claims
// thousands of rows in front of a few bytes of data takes no more than those rows. Decoding
// stops at the first warning, so grey padding is never decoded either.
uint8_t* NextRow(Bitmap& bitmap, size_t rowBytes, size_t totalBytes) noexcept {
  const size_t offset = bitmap.rgb.size();
  try {
    if (offset + rowBytes > bitmap.rgb.capacity()) {
      // Doubling, as far as the whole picture: a few moves for a picture of any height.
      bitmap.rgb.reserve(std::min(totalBytes, std::max(offset + rowBytes, 2 * offset)));
    }
    bitmap.rgb.resize(offset + rowBytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return bitmap.rgb.data() + offset;
}

// Called by libjpeg as it reads, so also while jpeg_start_decompress reads a progressive picture
// whole. Each scan walks over every block of its components, and a progressive picture may hold
// one for each band of coefficients and each of their bits, thousands in a few kilobytes; beyond
// kMaxJpegScans the picture is refused there. So is a picture at its first warning, instead of
// after all its scans.
void StopAtScanLimitOrWarning(j_common_ptr info) {
  ErrorManager& errors = ErrorsOf(info);
  const int scan = reinterpret_cast<j_decompress_ptr>(info)->input_scan_number;
  if (scan > kMaxJpegScans) {
    std::snprintf(errors.message, sizeof errors.message, "picture has more than %d scans",
                  kMaxJpegScans);
    std::longjmp(errors.escape, 1);
  }
  if (errors.base.num_warnings > 0) std::longjmp(errors.escape, 1);
}

bool WarnedAbout(const ErrorManager& errors) { return errors.base.num_warnings > 0; }

// `why` replaces the message kept so far, unless it is null.
bool Refuse(ErrorManager& errors, jpeg_decompress_struct& info, const char* why) {
  if (why != nullptr) std::snprintf(errors.message, sizeof errors.message, "%s", why);
  jpeg_destroy_decompress(&info);
  return false;
}

bool SizeAcceptable(const jpeg_decompress_struct& info) {
  return info.image_width <= static_cast<JDIMENSION>(kMaxJpegSide) &&
         info.image_height <= static_cast<JDIMENSION>(kMaxJpegSide);
}

// Every coding process spends at least a bit on each 8 x 8 block: Huffman coding a DC and an
// end-of-block code, a progressive picture's first DC scan a code per block, the lossless
// process a code per sample (a block of one there). So a file holds at most eight blocks a byte.
// Arithmetic coding alone can do with less, and decodes the zeros after the data's end without a
// warning: 127 bytes could claim 14864 x 2050 pixels that decode grey, and a progressive header
// has libjpeg take room for all its coefficients before any data is read. A claim beyond twice
// that is refused from the header, whatever the process, so a nearly uniform arithmetic-coded
// picture is refused too.
constexpr uint64_t kMostBlocksPerByte = 16;
constexpr uint64_t kBlocksAlwaysAllowed = 4096;  // a small picture, however short its file

bool ClaimFitsTheData(const jpeg_decompress_struct& info, size_t inputBytes) {
  uint64_t blocks = 0;
  for (int c = 0; c < info.num_components; ++c) {
    const jpeg_component_info& component = info.comp_info[c];
    blocks += uint64_t{component.width_in_blocks} * component.height_in_blocks;
  }
  return blocks <= kBlocksAlwaysAllowed + kMostBlocksPerByte * inputBytes;
}

bool RefuseSize(ErrorManager& errors, jpeg_decompress_struct& info) {
  std::snprintf(errors.message, sizeof errors.message, "picture of %u x %u pixels is too large",
                static_cast<unsigned>(info.image_width), static_cast<unsigned>(info.image_height));
  jpeg_destroy_decompress(&info);
  return false;
}

// Every libjpeg call happens in this frame, which longjmp re-enters on error. It is plain C on
// purpose: no object here has a destructor, so the jump skips none, and the bitmap it fills lives
// in the caller's frame, which the jump does not touch. `info` is only read back after the jump
// through its address, which keeps it out of registers that setjmp would not restore.
bool DecodeInto(const uint8_t* data, unsigned long size, Bitmap& bitmap, ErrorManager& errors) {
  jpeg_decompress_struct info{};  // zeroed, so destroying it is safe if creation itself fails
  jpeg_progress_mgr progress{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JumpBackToDecoder;
  errors.base.output_message = KeepFirstMessage;
  errors.message[0] = '\0';
  if (setjmp(errors.escape) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = kMaxJpegWorkingMemory;
  progress.progress_monitor = StopAtScanLimitOrWarning;
  info.progress = &progress;
  jpeg_mem_src(&info, data, size);
  jpeg_read_header(&info, TRUE);
  // A header libjpeg had to skip bytes in may claim anything; nothing is taken for it.
  if (WarnedAbout(errors)) return Refuse(errors, info, nullptr);
  if (!SizeAcceptable(info)) return RefuseSize(errors, info);
  if (!ClaimFitsTheData(info, size)) {
    return Refuse(errors, info, "picture claims more than its data can hold");
  }
  info.out_color_space = JCS_RGB;
  // A progressive picture is read whole here, into libjpeg's capped working memory.
  jpeg_start_decompress(&info);
  if (WarnedAbout(errors)) return Refuse(errors, info, nullptr);
  if (info.output_components != 3) return Refuse(errors, info, "picture not convertible to RGB");
  bitmap.width = static_cast<int>(info.output_width);
  bitmap.height = static_cast<int>(info.output_height);
  const size_t rowBytes = static_cast<size_t>(info.output_width) * 3;
  const size_t totalBytes = rowBytes * info.output_height;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = NextRow(bitmap, rowBytes, totalBytes);
    if (row == nullptr) return Refuse(errors, info, "out of memory for the picture");
    // The memory source never suspends; no row read means the data has run dry.
    if (jpeg_read_scanlines(&info, &row, 1) != 1) return Refuse(errors, info, "no more rows");
    // The picture is lost at the first warning; decoding the grey padding after it is wasted.
    if (WarnedAbout(errors)) return Refuse(errors, info, nullptr);
  }
  jpeg_finish_decompress(&info);
  const bool clean = errors.base.num_warnings == 0;
  jpeg_destroy_decompress(&info);
  return clean;
}

}  // namespace

Bitmap DecodeJpeg(std::span<const uint8_t> bytes) {
  std::string failure;
  return DecodeJpeg(bytes, failure);
}

Bitmap DecodeJpeg(std::span<const uint8_t> bytes, std::string& failure) {
  failure.clear();
  // libjpeg takes the length as unsigned long, which has 32 bits on Windows.
  if (bytes.size() > ULONG_MAX) {
    failure = "picture data too long";
    return {};
  }
  Bitmap bitmap;
  ErrorManager errors;
  if (DecodeInto(bytes.data(), static_cast<unsigned long>(bytes.size()), bitmap, errors)) {
    return bitmap;
  }
  failure = errors.message[0] != '\0' ? errors.message : "damaged picture";
  return {};
}
