#pragma once

#include "platform/image/Bitmap.h"

// The pictures on the dialog's Save and Cancel buttons, drawn here pixel by pixel in the sixteen
// colours of the VGA palette. Each is 36 x 18: the normal image, then the grey one that a
// disabled button shows, on an olive background that the button leaves transparent.
inline constexpr int kGlyphSize = 18;

// A green tick.
Bitmap SaveGlyph();
// A red cross.
Bitmap CancelGlyph();
