#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "about/AboutPicture.h"
#include "platform/image/JpegDecoder.h"
#include "tests/image/JpegFixtures.h"

namespace {

// JPEG at quality 90 without chroma subsampling, against the lossless drawing it was made from.
// Measured with libjpeg-turbo 2.1: a mean absolute error of 1.63 per byte over the whole picture
// (47 at worst, on the thin lines' edges) and at most 6 at the sample points below. The limits
// leave room for another libjpeg's rounding but not for a misplaced picture: one pixel of shift
// already gives a mean error of 4.4, a channel swap 37, an upside-down picture 44.
constexpr double kMaxMeanError = 2.5;
constexpr int kMaxSampleError = 16;

struct Sample {
  const char* name;
  int x;
  int y;
};

// Points in each part of the drawing, clear of edges.
const Sample kSamples[] = {
    {"TopLeftCorner", 0, 0},      {"Zenith", 100, 6},           {"Beacon", 61, 28},
    {"MastFoot", 50, 158},        {"HorizonGlow", 145, 140},    {"Ground", 20, 176},
    {"MicrophoneBody", 128, 120}, {"MicrophoneBase", 123, 175}, {"BottomRightCorner", 156, 183},
};

const Bitmap& Reference() {
  static const Bitmap reference = ReadPpm(TALMONA_ABOUT_PICTURE_PPM);
  return reference;
}

int PixelError(const Bitmap& a, const Bitmap& b, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * a.width + x) * 3;
  int worst = 0;
  for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a.rgb[at + c] - b.rgb[at + c]));
  return worst;
}

double MeanError(const Bitmap& a, const Bitmap& b) {
  double sum = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
  return sum / static_cast<double>(a.rgb.size());
}

TEST(AboutPictureTest, EmbeddedBytesAreTheCommittedFile) {
  const std::vector<uint8_t> file = ReadBinaryFile(TALMONA_ABOUT_PICTURE_JPG);
  ASSERT_FALSE(file.empty());
  const std::span<const uint8_t> embedded = AboutPictureJpeg();
  EXPECT_TRUE(std::equal(embedded.begin(), embedded.end(), file.begin(), file.end()));
}

TEST(AboutPictureTest, DecodesTo157By184In24BitColour) {
  std::string failure;
  const Bitmap picture = DecodeJpeg(AboutPictureJpeg(), failure);
  EXPECT_EQ(failure, "");
  ASSERT_FALSE(picture.IsEmpty());
  EXPECT_EQ(picture.width, 157);
  EXPECT_EQ(picture.height, 184);
  EXPECT_EQ(picture.rgb.size(), 157u * 184u * 3u);
}

TEST(AboutPictureTest, MatchesTheDrawingItWasMadeFrom) {
  ASSERT_EQ(Reference().width, 157);
  ASSERT_EQ(Reference().height, 184);
  const Bitmap picture = DecodeJpeg(AboutPictureJpeg());
  ASSERT_EQ(picture.rgb.size(), Reference().rgb.size());
  for (const Sample& sample : kSamples) {
    EXPECT_LE(PixelError(picture, Reference(), sample.x, sample.y), kMaxSampleError) << sample.name;
  }
  EXPECT_LT(MeanError(picture, Reference()), kMaxMeanError);
}

}  // namespace
