#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The rule of a single-line edit box, as the native one of Windows keeps it for a paste and both
// backends keep it for whatever the operator inserts: of an insertion that brings line breaks,
// only what comes before the first one stays. An insertion ends at the caret, and a CR or LF in
// front of the caret came with it. Gives where the text to drop begins (it runs to the caret);
// nothing when there is nothing to drop. Both backends' texts are UTF-16.
template <class Char>
std::optional<size_t> InsertedLinesStart(std::basic_string_view<Char> text, size_t caret) {
  for (size_t i = 0; i < caret && i < text.size(); ++i) {
    if (text[i] == Char('\r') || text[i] == Char('\n')) return i;
  }
  return std::nullopt;
}
