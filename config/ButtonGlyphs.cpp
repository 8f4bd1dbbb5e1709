#include "config/ButtonGlyphs.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace {

struct Rgb {
  uint8_t red, green, blue;
};

// Colours of the VGA palette that the glyphs use. Olive is the background: a button takes the
// colour of a glyph's bottom-left pixel as the transparent one.
constexpr Rgb kOlive{128, 128, 0};
constexpr Rgb kGreen{0, 128, 0};
constexpr Rgb kLime{0, 255, 0};
constexpr Rgb kMaroon{128, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGray{128, 128, 128};
constexpr Rgb kWhite{255, 255, 255};

using Art = std::array<std::string_view, kGlyphSize>;

// clang-format off
// '.' is background; lower case is the dark edge of a stroke, upper case its bright middle.
constexpr Art kTick{
    "..................",
    "..................",
    "..................",
    "..............g...",
    ".............gGg..",
    "............gGGg..",
    "...........gGGg...",
    "..g.......gGGg....",
    ".gGg.....gGGg.....",
    ".gGGg...gGGg......",
    "..gGGg.gGGg.......",
    "...gGGgGGg........",
    "....gGGGg.........",
    ".....gGg..........",
    "......g...........",
    "..................",
    "..................",
    "..................",
};

constexpr Art kCross{
    "..................",
    "..................",
    "..................",
    "...r.........r....",
    "..rRr.......rRr...",
    "...rRr.....rRr....",
    "....rRr...rRr.....",
    ".....rRr.rRr......",
    "......rRrRr.......",
    ".......rRr........",
    "......rRrRr.......",
    ".....rRr.rRr......",
    "....rRr...rRr.....",
    "...rRr.....rRr....",
    "..rRr.......rRr...",
    "...r.........r....",
    "..................",
    "..................",
};
// clang-format on

constexpr bool EveryRowIsFull(const Art& art) {
  for (const std::string_view row : art) {
    if (row.size() != kGlyphSize) return false;
  }
  return true;
}
static_assert(EveryRowIsFull(kTick) && EveryRowIsFull(kCross));

Rgb ColourOf(char pixel) {
  switch (pixel) {
    case 'g':
      return kGreen;
    case 'G':
      return kLime;
    case 'r':
      return kMaroon;
    case 'R':
      return kRed;
    default:
      return kOlive;
  }
}

class GlyphCanvas {
 public:
  GlyphCanvas() {
    bitmap_.width = 2 * kGlyphSize;
    bitmap_.height = kGlyphSize;
    bitmap_.rgb.resize(static_cast<size_t>(bitmap_.width) * bitmap_.height * 3);
    for (int y = 0; y < bitmap_.height; ++y) {
      for (int x = 0; x < bitmap_.width; ++x) Put(x, y, kOlive);
    }
  }

  void Put(int x, int y, Rgb colour) {
    const size_t at = (static_cast<size_t>(y) * bitmap_.width + x) * 3;
    bitmap_.rgb[at] = colour.red;
    bitmap_.rgb[at + 1] = colour.green;
    bitmap_.rgb[at + 2] = colour.blue;
  }

  Bitmap Take() { return std::move(bitmap_); }

 private:
  Bitmap bitmap_;
};

bool IsStroke(const Art& art, int x, int y) { return art[y][x] != '.'; }

void DrawNormal(GlyphCanvas& canvas, const Art& art) {
  for (int y = 0; y < kGlyphSize; ++y) {
    for (int x = 0; x < kGlyphSize; ++x) canvas.Put(x, y, ColourOf(art[y][x]));
  }
}

// The shape in grey with a white copy one pixel down and right beneath it: the etched look of
// a disabled button's picture.
void DrawDisabled(GlyphCanvas& canvas, const Art& art) {
  for (int y = 0; y + 1 < kGlyphSize; ++y) {
    for (int x = 0; x + 1 < kGlyphSize; ++x) {
      if (IsStroke(art, x, y)) canvas.Put(kGlyphSize + x + 1, y + 1, kWhite);
    }
  }
  for (int y = 0; y < kGlyphSize; ++y) {
    for (int x = 0; x < kGlyphSize; ++x) {
      if (IsStroke(art, x, y)) canvas.Put(kGlyphSize + x, y, kGray);
    }
  }
}

Bitmap GlyphOf(const Art& art) {
  GlyphCanvas canvas;
  DrawNormal(canvas, art);
  DrawDisabled(canvas, art);
  return canvas.Take();
}

}  // namespace

Bitmap SaveGlyph() { return GlyphOf(kTick); }

Bitmap CancelGlyph() { return GlyphOf(kCross); }
