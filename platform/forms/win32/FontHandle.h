#pragma once

#include <windows.h>

#include "platform/forms/TFont.h"

// A GDI font made from a form's font description, deleted with this object. Where the machine
// lacks the face, the font mapper takes the nearest sans-serif of the same pixel height.
class FontHandle {
 public:
  FontHandle() = default;
  explicit FontHandle(const TFont& font);
  ~FontHandle();
  FontHandle(const FontHandle&) = delete;
  FontHandle& operator=(const FontHandle&) = delete;
  FontHandle(FontHandle&& other) noexcept;
  FontHandle& operator=(FontHandle&& other) noexcept;

  HFONT Handle() const { return font_; }

 private:
  HFONT font_ = nullptr;
};
