#pragma once

#include "core/Version.h"

// The application title that start-up sets and the windows' captions are built from.
inline constexpr const char* kApplicationTitle = "Talmona " TALMONA_VERSION_TEXT;

// The desktop's name for the program on Linux: its menu entry, icon and metainfo carry it, and
// so do its windows and its sound stream, so that the desktop shows the icon beside them.
inline constexpr const char* kDesktopId = "org.talmona.Talmona";
