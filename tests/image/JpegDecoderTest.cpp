#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "about/AboutPicture.h"
#include "platform/image/JpegDecoder.h"
#include "tests/image/JpegFixtures.h"

namespace {

// The largest single allocation through operator new since the last reset: the bitmap's pixels
// are the only large one the decoder makes there (libjpeg's own memory comes from malloc, and
// its limit is tested apart).
std::atomic<size_t> largestAllocation{0};

}  // namespace

void* operator new(std::size_t size) {
  size_t largest = largestAllocation.load();
  while (size > largest && !largestAllocation.compare_exchange_weak(largest, size)) {
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
// Out of line, so the compiler does not take the free() inside for one of new's memory.
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kStartOfFrameBaseline = 0xC0;
constexpr uint8_t kStartOfFrameProgressive = 0xC2;
constexpr uint8_t kHuffmanTable = 0xC4;
constexpr uint8_t kStartOfScan = 0xDA;

Bytes StoredPicture() {
  const std::span<const uint8_t> bytes = AboutPictureJpeg();
  return Bytes(bytes.begin(), bytes.end());
}

// Offset of the first header segment with this marker, walking the segments after the start of
// image up to the first scan; the test fails if there is none.
size_t SegmentAt(const Bytes& jpeg, uint8_t marker) {
  size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    if (jpeg[at + 1] == marker) return at;
    if (jpeg[at + 1] == kStartOfScan) break;
    at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
  }
  ADD_FAILURE() << "no segment with marker " << int{marker};
  return 0;
}

// Offsets inside a start-of-frame segment.
constexpr size_t kPrecision = 4;
constexpr size_t kHeight = 5;
constexpr size_t kWidth = 7;
constexpr size_t kComponentCount = 9;
constexpr size_t kFirstQuantTable = 12;

Bytes Truncated(Bytes jpeg, size_t length) {
  jpeg.resize(length);
  return jpeg;
}

Bytes WithByte(Bytes jpeg, size_t at, uint8_t value) {
  jpeg.at(at) = value;
  return jpeg;
}

Bytes WithU16(Bytes jpeg, size_t at, uint16_t value) {
  jpeg.at(at) = static_cast<uint8_t>(value >> 8);
  jpeg.at(at + 1) = static_cast<uint8_t>(value);
  return jpeg;
}

Bytes WithFrameSize(Bytes jpeg, uint8_t frameMarker, uint16_t width, uint16_t height) {
  const size_t frame = SegmentAt(jpeg, frameMarker);
  return WithU16(WithU16(std::move(jpeg), frame + kWidth, width), frame + kHeight, height);
}

Bytes Garbage(Bytes prefix, size_t length) {
  uint32_t state = 12345;
  while (prefix.size() < length) {
    state = state * 1103515245u + 12345u;
    prefix.push_back(static_cast<uint8_t>(state >> 16));
  }
  return prefix;
}

void ExpectEmpty(const Bitmap& bitmap) {
  EXPECT_TRUE(bitmap.IsEmpty());
  EXPECT_EQ(bitmap.width, 0);
  EXPECT_EQ(bitmap.height, 0);
  EXPECT_TRUE(bitmap.rgb.empty());
}

// libjpeg decodes the truncated and the corrupt-scan cases with only a warning, padding the picture
// with grey; their reasons show that the warning, not a fatal error, turned them down.
struct Damage {
  const char* name;
  Bytes (*make)(const Bytes& good);
  const char* reason;  // part of the failure text, or null when any text will do
};

size_t ScanData(const Bytes& jpeg) {
  const size_t scan = SegmentAt(jpeg, kStartOfScan);
  return scan + 2 + (jpeg[scan + 2] << 8 | jpeg[scan + 3]);
}

const Damage kDamages[] = {
    {"Empty", [](const Bytes&) { return Bytes{}; }, nullptr},
    {"OneByte", [](const Bytes& good) { return Truncated(good, 1); }, nullptr},
    {"OnlyStartOfImage", [](const Bytes& good) { return Truncated(good, 2); }, nullptr},
    {"HeadersWithoutScan",
     [](const Bytes& good) { return Truncated(good, SegmentAt(good, kStartOfScan)); }, nullptr},
    {"ScanHeaderWithoutData", [](const Bytes& good) { return Truncated(good, ScanData(good)); },
     nullptr},
    {"HalfTheScan", [](const Bytes& good) { return Truncated(good, good.size() / 2); },
     "Premature end"},
    {"LastScanByteMissing", [](const Bytes& good) { return Truncated(good, good.size() - 3); },
     nullptr},
    {"EndOfImageMissing", [](const Bytes& good) { return Truncated(good, good.size() - 2); },
     "Premature end"},
    {"HalfEndOfImageMarker", [](const Bytes& good) { return Truncated(good, good.size() - 1); },
     nullptr},
    {"StartOfImageErased", [](const Bytes& good) { return WithByte(good, 1, 0x00); }, nullptr},
    {"FrameMarkerErased",
     [](const Bytes& good) {
       return WithByte(good, SegmentAt(good, kStartOfFrameBaseline) + 1, 0);
     },
     nullptr},
    {"LosslessProcess",
     [](const Bytes& good) {
       return WithByte(good, SegmentAt(good, kStartOfFrameBaseline) + 1, 0xC3);
     },
     nullptr},
    {"TwelveBitSamples",
     [](const Bytes& good) {
       return WithByte(good, SegmentAt(good, kStartOfFrameBaseline) + kPrecision, 12);
     },
     nullptr},
    {"ZeroHeight",
     [](const Bytes& good) { return WithFrameSize(good, kStartOfFrameBaseline, 157, 0); }, nullptr},
    {"ZeroWidth",
     [](const Bytes& good) { return WithFrameSize(good, kStartOfFrameBaseline, 0, 184); }, nullptr},
    {"WidthOverLimit",
     [](const Bytes& good) { return WithFrameSize(good, kStartOfFrameBaseline, 16385, 184); },
     "too large"},
    {"HeightOverLimit",
     [](const Bytes& good) { return WithFrameSize(good, kStartOfFrameBaseline, 157, 16385); },
     "too large"},
    {"BothSidesHuge",
     [](const Bytes& good) { return WithFrameSize(good, kStartOfFrameBaseline, 65000, 65000); },
     "too large"},
    {"NoComponents",
     [](const Bytes& good) {
       return WithByte(good, SegmentAt(good, kStartOfFrameBaseline) + kComponentCount, 0);
     },
     nullptr},
    {"UndefinedQuantTable",
     [](const Bytes& good) {
       return WithByte(good, SegmentAt(good, kStartOfFrameBaseline) + kFirstQuantTable, 3);
     },
     nullptr},
    {"HuffmanTableCut",
     [](const Bytes& good) { return WithU16(good, SegmentAt(good, kHuffmanTable) + 2, 3); },
     nullptr},
    {"MarkerInsideScan",
     [](const Bytes& good) {
       return WithByte(WithByte(good, good.size() / 2, 0xFF), good.size() / 2 + 1, 0xD3);
     },
     "Corrupt JPEG data"},
    {"Garbage", [](const Bytes&) { return Garbage({}, 4096); }, nullptr},
    {"GarbageAfterStartOfImage",
     [](const Bytes&) {
       return Garbage({0xFF, 0xD8}, 4096);
     },
     nullptr},
};

class DamagedJpegTest : public testing::TestWithParam<Damage> {};

TEST_P(DamagedJpegTest, GivesAnEmptyBitmapAndSaysWhy) {
  const Bytes damaged = GetParam().make(StoredPicture());
  std::string failure;
  ExpectEmpty(DecodeJpeg(damaged, failure));
  EXPECT_NE(failure, "");
  if (GetParam().reason != nullptr) {
    EXPECT_NE(failure.find(GetParam().reason), std::string::npos) << failure;
  }
}

INSTANTIATE_TEST_SUITE_P(StoredPicture, DamagedJpegTest, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegDecoderTest, SideAtTheLimitPassesTheSizeCheck) {
  // The scan data is that of a narrower picture, so decoding still fails, but later.
  std::string failure;
  ExpectEmpty(
      DecodeJpeg(WithFrameSize(StoredPicture(), kStartOfFrameBaseline, 16384, 184), failure));
  EXPECT_EQ(failure.find("too large"), std::string::npos) << failure;
}

int Ramp(int x, int y) { return (x + 2 * y) * 4 % 256; }

// Every pixel within `tolerance` of the fixtures' ramp, in all three channels.
void ExpectRamp(const Bitmap& bitmap, int width, int height, int tolerance) {
  ASSERT_EQ(bitmap.width, width);
  ASSERT_EQ(bitmap.height, height);
  ASSERT_EQ(bitmap.rgb.size(), static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* pixel = &bitmap.rgb[(static_cast<size_t>(y) * width + x) * 3];
      for (int c = 0; c < 3; ++c) {
        ASSERT_LE(std::abs(pixel[c] - Ramp(x, y)), tolerance) << x << "," << y << " channel " << c;
      }
    }
  }
}

TEST(JpegDecoderTest, GrayscaleComesOutAsRgbWithEqualChannels) {
  const Bitmap bitmap = DecodeJpeg(MakeTestJpeg(JpegKind::kGrayscale, 24, 16));
  ExpectRamp(bitmap, 24, 16, 8);
  for (size_t i = 0; i < bitmap.rgb.size(); i += 3) {
    ASSERT_EQ(bitmap.rgb[i], bitmap.rgb[i + 1]);
    ASSERT_EQ(bitmap.rgb[i], bitmap.rgb[i + 2]);
  }
}

TEST(JpegDecoderTest, ProgressiveColourDecodes) {
  ExpectRamp(DecodeJpeg(MakeTestJpeg(JpegKind::kProgressiveColour, 24, 16)), 24, 16, 8);
}

TEST(JpegDecoderTest, CmykIsRefused) {
  std::string failure;
  ExpectEmpty(DecodeJpeg(MakeTestJpeg(JpegKind::kCmyk, 8, 8), failure));
  EXPECT_NE(failure, "");
}

// A progressive picture keeps every coefficient until its last scan; a forged header under the
// side limit would still ask for 16000 * 16000 * 3 * 2 bytes.
TEST(JpegDecoderTest, ProgressiveBeyondWorkingMemoryIsRefused) {
  const Bytes forged = WithFrameSize(MakeTestJpeg(JpegKind::kProgressiveColour, 24, 16),
                                     kStartOfFrameProgressive, 16000, 16000);
  std::string failure;
  ExpectEmpty(DecodeJpeg(forged, failure));
  EXPECT_NE(failure, "");
}

// A forged header claims 16000 x 16000 pixels (768 MB of RGB) in front of data for a small
// picture. The memory taken must follow the rows that really decode, not the claim.
TEST(JpegDecoderTest, MemoryFollowsTheDecodedRowsNotTheHeadersClaim) {
  const Bytes good = StoredPicture();
  const Bytes forged = WithFrameSize(good, kStartOfFrameBaseline, 16000, 16000);
  // Stray bytes between two header segments: libjpeg reads on with a warning.
  const size_t frame = SegmentAt(forged, kStartOfFrameBaseline);
  Bytes warned(forged.begin(), forged.begin() + static_cast<std::ptrdiff_t>(frame));
  warned.insert(warned.end(), {0x12, 0x34});
  warned.insert(warned.end(), forged.begin() + static_cast<std::ptrdiff_t>(frame), forged.end());
  const struct {
    const char* name;
    Bytes jpeg;
    const char* reason;
  } cases[] = {
      {"header warned about", warned, "extraneous bytes"},
      {"data far short of the header's claim", forged, nullptr},
  };
  for (const auto& c : cases) {
    largestAllocation = 0;
    std::string failure;
    ExpectEmpty(DecodeJpeg(c.jpeg, failure));
    EXPECT_LT(largestAllocation.load(), 1024u * 1024) << c.name;
    if (c.reason != nullptr) {
      EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
    }
  }
}

// Found by fuzzing: a progressive header of 2050 x 14864 pixels in 98 bytes, for whose
// coefficients libjpeg took 61 MB at the start of decoding, before it found the data missing.
TEST(JpegDecoderTest, ProgressiveClaimBeyondWhatTheDataCanHoldIsRefusedFromTheHeader) {
  const Bytes found{0xff, 0xd8, 0xff, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x02, 0x01, 0x01, 0x01, 0x01,
                    0x01, 0x02, 0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x04, 0x03, 0x02,
                    0x02, 0x02, 0x02, 0x05, 0x04, 0x04, 0x03, 0x04, 0x0d, 0x05, 0x06, 0x06, 0x06,
                    0x05, 0x06, 0x06, 0x06, 0x07, 0x09, 0x08, 0x06, 0x07, 0x09, 0x07, 0x06, 0x06,
                    0x08, 0x0b, 0x08, 0x09, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x06, 0x08, 0x0b, 0x0c,
                    0x0b, 0x0a, 0x0c, 0x09, 0x0a, 0x0a, 0x0a, 0xff, 0xc2, 0x00, 0x0b, 0x08, 0x08,
                    0x02, 0x3a, 0x10, 0x01, 0x01, 0x11, 0x00, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01,
                    0x00, 0x00, 0x3f, 0x00, 0xfc, 0xff, 0xd9};
  std::string failure;
  ExpectEmpty(DecodeJpeg(found, failure));
  EXPECT_NE(failure.find("claims more than its data can hold"), std::string::npos) << failure;
  // A real progressive picture of the same kind decodes.
  ExpectRamp(DecodeJpeg(MakeTestJpeg(JpegKind::kProgressiveColour, 256, 128)), 256, 128, 8);
}

// Found by fuzzing: an arithmetic-coded header of 14864 x 2050 pixels in 127 bytes. Arithmetic
// coding decodes the zeros past the data's end without a warning, so the pixels grew row by row
// to 91 MB of grey.
TEST(JpegDecoderTest, ArithmeticClaimBeyondWhatTheDataCanHoldIsRefusedFromTheHeader) {
  const Bytes found = ReadBinaryFile(TALMONA_JPEG_CORPUS "/arithmetic-claims-91-mb.jpg");
  ASSERT_EQ(found.size(), 127u);
  largestAllocation = 0;
  std::string failure;
  ExpectEmpty(DecodeJpeg(found, failure));
  EXPECT_LT(largestAllocation.load(), 1024u * 1024);
  EXPECT_NE(failure.find("claims more than its data can hold"), std::string::npos) << failure;
  // A real arithmetic-coded picture decodes.
  ExpectRamp(DecodeJpeg(MakeTestJpeg(JpegKind::kArithmeticColour, 256, 128)), 256, 128, 8);
}

// Every scan of a progressive picture walks over all the blocks of its components; a picture of a
// scan for each coefficient is still read, one of two scans for each is refused as it is read.
TEST(JpegDecoderTest, ScansBeyondTheLimitAreRefused) {
  ExpectRamp(DecodeJpeg(MakeScanPerCoefficientJpeg(24, 16, 1)), 24, 16, 8);
  std::string failure;
  ExpectEmpty(DecodeJpeg(MakeScanPerCoefficientJpeg(24, 16, 2), failure));
  EXPECT_NE(failure.find("more than 100 scans"), std::string::npos) << failure;
}

TEST(JpegDecoderTest, FailureTextIsClearedBySuccess) {
  std::string failure = "left over";
  EXPECT_FALSE(DecodeJpeg(AboutPictureJpeg(), failure).IsEmpty());
  EXPECT_EQ(failure, "");
}

}  // namespace
