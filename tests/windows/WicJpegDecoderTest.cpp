#include <gtest/gtest.h>

#include <cstdlib>

#include "about/AboutPicture.h"
#include "platform/image/JpegDecoder.h"

namespace {

// The Windows build decodes the About picture with the Windows Imaging Component.
TEST(WicJpegDecoderTest, TheStoredPictureDecodesToItsSizeAndColours) {
  std::string failure;
  const Bitmap picture = DecodeJpeg(AboutPictureJpeg(), failure);
  EXPECT_EQ(failure, "");
  ASSERT_EQ(picture.width, 157);
  ASSERT_EQ(picture.height, 184);
  ASSERT_EQ(picture.rgb.size(), 157u * 184u * 3u);
  // The top-left corner of the drawing is the night sky's navy (14, 22, 62): red and blue in
  // their places, not swapped.
  EXPECT_NEAR(picture.rgb[0], 14, 8);
  EXPECT_NEAR(picture.rgb[1], 22, 8);
  EXPECT_NEAR(picture.rgb[2], 62, 8);
}

TEST(WicJpegDecoderTest, DamagedPicturesGiveNothing) {
  const auto bytes = AboutPictureJpeg();
  for (const size_t length : {size_t{0}, size_t{2}, bytes.size() / 2}) {
    std::string failure;
    EXPECT_TRUE(DecodeJpeg(bytes.subspan(0, length), failure).IsEmpty()) << length;
    EXPECT_NE(failure, "") << length;
  }
}

}  // namespace
