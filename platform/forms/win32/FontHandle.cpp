/*
 * Owns a GDI font made from a TFont and deletes it on destruction. A move hands the handle over
 * and leaves the source null, so only one owner deletes it.
 */
#include "platform/forms/win32/FontHandle.h"

#include <stdexcept>
#include <utility>

#include "platform/forms/win32/WideText.h"

// The height goes to CreateFontW as it is: negative means the character height, positive the cell
// height. Width 0 lets GDI match the aspect.
FontHandle::FontHandle(const TFont& font)
    : font_(::CreateFontW(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                          FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, ToWide(font.name).c_str())) {
  // A font that cannot be made throws, so a FontHandle never holds a null handle except after
  // being moved from.
  if (font_ == nullptr)
    throw std::runtime_error("The font \"" + font.name + "\" could not be made.");
}

FontHandle::~FontHandle() {
  if (font_ != nullptr) ::DeleteObject(font_);
}

FontHandle::FontHandle(FontHandle&& other) noexcept : font_(std::exchange(other.font_, nullptr)) {}

FontHandle& FontHandle::operator=(FontHandle&& other) noexcept {
  // Moving into itself would otherwise delete the handle it keeps.
  if (this != &other) {
    if (font_ != nullptr) ::DeleteObject(font_);
    font_ = std::exchange(other.font_, nullptr);
  }
  return *this;
}
