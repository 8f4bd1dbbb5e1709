#pragma once

#include "platform/image/Bitmap.h"

// The About box's picture, drawn from geometry alone: a dusk sky with a few stars over a dark
// hill, a lattice antenna mast with a beacon and a whip on top, radio waves spreading from its
// tip on both sides, and a desk microphone in the foreground. No text, no borrowed artwork.
inline constexpr int kAboutPictureWidth = 157;
inline constexpr int kAboutPictureHeight = 184;

Bitmap DrawAboutScene();
