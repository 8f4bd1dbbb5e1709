#pragma once

#include <string_view>

// Whether the text typed as the PTT delay may be saved: digits only, an empty text included,
// and a value that fits the signed 16-bit delay the main window holds (leading zeros allowed).
bool IsAcceptableDelayText(std::string_view text);
