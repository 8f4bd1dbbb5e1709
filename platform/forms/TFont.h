#pragma once

#include <string>

// A font as the forms describe it. Where the machine lacks the face, the nearest sans-serif of
// the same pixel height stands in.
struct TFont {
  std::string name = "MS Sans Serif";
  int height = -11;  // negative: the character height in pixels, without the leading
  bool bold = false;
};
