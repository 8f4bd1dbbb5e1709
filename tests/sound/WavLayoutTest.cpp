/*
 * Tests WavLayout::Read on WAV bytes built in memory: finding the data chunk past other chunks,
 * counting how many data bytes a short file lacks, treating the placeholder lengths left by
 * streaming writers as no cut, and throwing SoundError on what is not a WAV file.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/sound/SoundError.h"
#include "platform/sound/WavLayout.h"
#include "tests/sound/WavBytes.h"

namespace {

// Reads from an in-memory stream, so a malformed header throws out of this helper.
WavLayout LayoutOf(const std::string& bytes) {
  std::istringstream in(bytes);
  return WavLayout::Read(in);
}

// Overwrites bytes 40 to 43, the little-endian data chunk size in the 44-byte header.
std::string WithDataSize(std::string wav, uint32_t size) {
  for (int i = 0; i < 4; ++i) wav[40 + i] = static_cast<char>(size >> (8 * i));
  return wav;
}

TEST(WavLayoutTest, FindsTheDataChunkPastOtherChunksAndTheirPadding) {
  const std::string plain = PcmWav16(Ramp(10), 1, 8000);
  EXPECT_EQ(LayoutOf(plain).DataOffset(), 44u);
  EXPECT_EQ(LayoutOf(plain).MissingDataBytes(plain.size()), 0u);

  // A LIST chunk of odd length, padded to even, between fmt and data.
  std::string withList =
      plain.substr(0, 36) + std::string("LIST\x03\0\0\0abc\0", 12) + plain.substr(36);
  // 36 bytes up to the end of fmt, then 12 for LIST (an 8-byte header, 3 bytes and 1 pad byte), so
  // the data starts at 56.
  EXPECT_EQ(LayoutOf(withList).DataOffset(), 56u);
  EXPECT_EQ(LayoutOf(withList).MissingDataBytes(withList.size()), 0u);
}

TEST(WavLayoutTest, CountsTheBytesACutFileLacks) {
  const std::string wav = PcmWav16(Ramp(100), 1, 8000);
  // 200 bytes are declared: with 150 present, 50 are missing; with only the header, or a file
  // shorter than the header, all 200 are missing.
  EXPECT_EQ(LayoutOf(wav).MissingDataBytes(44 + 150), 50u);
  EXPECT_EQ(LayoutOf(wav).MissingDataBytes(44), 200u);
  EXPECT_EQ(LayoutOf(wav).MissingDataBytes(10), 200u);
}

TEST(WavLayoutTest, ALengthLeftOpenByAStreamingWriterIsNotACut) {
  const std::string wav = PcmWav16(Ramp(100), 1, 8000);
  struct Case {
    const char* name;
    uint32_t declared;
    uint64_t missing;
  };
  // The lengths near the placeholder marks must count nothing missing, while real lengths further
  // from them count the declared length minus the 200 bytes held.
  const Case cases[] = {
      {"zero", 0, 0},
      {"all ones", 0xFFFFFFFF, 0},
      {"SoX and espeak-ng", 0x7FFFF000, 0},
      {"arecord", 0x80000000, 0},
      {"ending at the 2 GiB mark", 0x80000000 - 44, 0},
      {"near the 4 GiB mark", 0xFFFFF000, 0},
      // Further from the marks, a length beyond the file is a real one and the file is cut.
      {"1 MiB and a byte short of 2 GiB", 0x7FF00000 - 45, 0x7FF00000 - 45 - 200},
      {"1 GiB", 0x40000000, 0x40000000 - 200},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LayoutOf(WithDataSize(wav, c.declared)).MissingDataBytes(wav.size()), c.missing)
        << c.name;
  }
}

TEST(WavLayoutTest, RejectsWhatIsNotAWavFile) {
  const std::string wav = PcmWav16(Ramp(10), 1, 8000);
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"short", "RIFF"},
      {"not RIFF", "RIFX" + wav.substr(4)},
      {"not WAVE", wav.substr(0, 8) + "AIFF" + wav.substr(12)},
      {"no data chunk", wav.substr(0, 36)},
      {"data chunk header cut", wav.substr(0, 40)},
  };
  for (const auto& [name, bytes] : cases) {
    // Each of these byte strings must throw rather than yield a layout.
    EXPECT_THROW(LayoutOf(bytes), SoundError) << name;
  }
}

}  // namespace
