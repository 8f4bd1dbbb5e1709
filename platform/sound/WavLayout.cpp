#include "platform/sound/WavLayout.h"

#include <array>
#include <string_view>

#include "platform/sound/SoundError.h"

namespace {

// Writers that stream to a pipe cannot go back to fill in the length. They leave 0, all ones,
// or a length that runs the file to about the 2 GiB or 4 GiB mark, the most a signed or unsigned
// 32-bit size can say: SoX and espeak-ng write 0x7FFFF000, arecord 0x80000000. A declared end
// within this distance of either mark is such a placeholder.
constexpr uint64_t kPlaceholderReach = 1024 * 1024;
constexpr uint64_t kTwoGiB = uint64_t{1} << 31;
constexpr uint64_t kFourGiB = uint64_t{1} << 32;

bool NearMark(uint64_t value, uint64_t mark) {
  return value + kPlaceholderReach >= mark && value <= mark + kPlaceholderReach;
}

bool IsStreamingPlaceholder(uint32_t declared, uint64_t dataOffset) {
  if (declared == 0 || declared == 0xFFFFFFFF) return true;
  for (const uint64_t end : {uint64_t{declared}, dataOffset + declared}) {
    if (NearMark(end, kTwoGiB) || NearMark(end, kFourGiB)) return true;
  }
  return false;
}

struct ChunkHeader {
  std::string_view id;
  uint32_t size = 0;
};

uint32_t LittleEndian32(const char* bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

bool ReadChunkHeader(std::istream& in, std::array<char, 8>& buffer, ChunkHeader& header) {
  if (!in.read(buffer.data(), buffer.size())) return false;
  header.id = std::string_view(buffer.data(), 4);
  header.size = LittleEndian32(buffer.data() + 4);
  return true;
}

}  // namespace

WavLayout WavLayout::Read(std::istream& in) {
  std::array<char, 8> buffer{};
  ChunkHeader riff;
  std::array<char, 4> form{};
  if (!ReadChunkHeader(in, buffer, riff) || riff.id != "RIFF" || !in.read(form.data(), 4) ||
      std::string_view(form.data(), 4) != "WAVE") {
    throw SoundError("not a WAV file");
  }
  ChunkHeader chunk;
  while (ReadChunkHeader(in, buffer, chunk)) {
    if (chunk.id == "data") return WavLayout(static_cast<uint64_t>(in.tellg()), chunk.size);
    // Chunks are padded to an even length.
    in.seekg(static_cast<std::streamoff>(chunk.size) + (chunk.size & 1), std::ios::cur);
  }
  throw SoundError("the WAV file holds no sound data");
}

uint64_t WavLayout::MissingDataBytes(uint64_t fileSize) const {
  if (IsStreamingPlaceholder(declaredDataBytes_, dataOffset_)) return 0;
  const uint64_t present = fileSize > dataOffset_ ? fileSize - dataOffset_ : 0;
  return declaredDataBytes_ > present ? declaredDataBytes_ - present : 0;
}
