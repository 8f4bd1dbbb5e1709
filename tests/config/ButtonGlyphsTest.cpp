/*
 * Checks each button glyph as a 36 by 18 RGB picture holding two 18 by 18 images side by side: the
 * normal one on the left and the greyed one on the right. Both lie on an olive ground that the
 * button treats as transparent. Every pixel must be one of the sixteen VGA colours. Each shape
 * pixel on the left must be gray at the same place on the right, and the right half adds white
 * pixels of its own. The parameter table gives each glyph's expected normal colours.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <tuple>

#include "config/ButtonGlyphs.h"

namespace {

using Rgb = std::tuple<int, int, int>;

// The sixteen colours of the VGA palette.
const std::set<Rgb> kVgaColours{{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
const Rgb kOlive{128, 128, 0};
const Rgb kGray{128, 128, 128};
const Rgb kWhite{255, 255, 255};

// Offset in the row-major buffer of three bytes per pixel; e.g. (1, 2) in a 36-wide bitmap starts
// at (2*36+1)*3 = 219.
Rgb PixelAt(const Bitmap& bitmap, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * bitmap.width + x) * 3;
  return {bitmap.rgb[at], bitmap.rgb[at + 1], bitmap.rgb[at + 2]};
}

// One glyph to check: the name used for the test, the function that draws it and the colours its
// left image may use.
struct GlyphCase {
  const char* name;
  Bitmap (*draw)();
  std::set<Rgb> normalColours;  // of the picture, background aside
};

void PrintTo(const GlyphCase& c, std::ostream* os) { *os << c.name; }

class ButtonGlyphsTest : public testing::TestWithParam<GlyphCase> {};

TEST_P(ButtonGlyphsTest, NormalAndGreyImagesOfOneShapeOnATransparentOliveGround) {
  const Bitmap glyph = GetParam().draw();
  ASSERT_EQ(glyph.width, 36);
  ASSERT_EQ(glyph.height, 18);
  ASSERT_EQ(glyph.rgb.size(), 36u * 18u * 3u);
  // The button takes the bottom-left pixel's colour as the transparent one.
  EXPECT_EQ(PixelAt(glyph, 0, 17), kOlive);

  std::set<Rgb> normalColours, greyColours;
  int normalShape = 0, greyShape = 0;
  for (int y = 0; y < 18; ++y) {
    for (int x = 0; x < 18; ++x) {
      const Rgb normal = PixelAt(glyph, x, y);
      // The greyed image sits 18 pixels to the right, at the same row.
      const Rgb grey = PixelAt(glyph, 18 + x, y);
      EXPECT_TRUE(kVgaColours.contains(normal) && kVgaColours.contains(grey)) << x << "," << y;
      if (normal != kOlive) {
        normalColours.insert(normal);
        ++normalShape;
        EXPECT_EQ(grey, kGray) << x << "," << y;  // the same shape, greyed
      }
      if (grey != kOlive) {
        greyColours.insert(grey);
        ++greyShape;
      }
    }
  }
  EXPECT_EQ(normalColours, GetParam().normalColours);
  EXPECT_EQ(greyColours, (std::set<Rgb>{kGray, kWhite}));
  // More than 40 shape pixels rules out an almost empty glyph, which would pass the colour checks
  // with little to check.
  EXPECT_GT(normalShape, 40);
  EXPECT_GT(greyShape, normalShape);  // the white etching beside it
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, ButtonGlyphsTest,
    testing::Values(GlyphCase{"GreenTick", SaveGlyph, {{0, 128, 0}, {0, 255, 0}}},
                    GlyphCase{"RedCross", CancelGlyph, {{128, 0, 0}, {255, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
