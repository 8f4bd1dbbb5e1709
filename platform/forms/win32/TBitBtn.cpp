#include "platform/forms/TBitBtn.h"

#include "platform/forms/win32/DibImage.h"
#include "platform/forms/win32/NativeControl.h"
#include "platform/forms/win32/WideText.h"

namespace {

// Between the glyph and the caption.
constexpr int kSpacing = 4;

std::unique_ptr<NativeControl> MakeOwnerDrawnButton() {
  return std::make_unique<NativeControl>(CreateControlWindow(L"BUTTON", BS_OWNERDRAW | WS_TABSTOP));
}

SIZE TextExtent(HDC dc, const std::wstring& text) {
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

// The glyph image the button's state calls for, its transparent colour on the button face.
DibImage GlyphImage(const TBitBtn& button) {
  const Bitmap& glyph = button.Glyph();
  if (glyph.IsEmpty()) return {};
  const int index = !button.Enabled() && button.NumGlyphs() > 1 ? 1 : 0;
  return DibImage(glyph, index * glyph.height, glyph.height, BottomLeftColour(glyph),
                  ::GetSysColor(COLOR_BTNFACE));
}

// Frame, then glyph and caption side by side in the middle, then the focus rectangle.
void DrawBitButton(const TBitBtn& button, const DRAWITEMSTRUCT& item) {
  const HDC dc = item.hDC;
  RECT frame = item.rcItem;
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  ::DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

  auto font = reinterpret_cast<HFONT>(::SendMessageW(item.hwndItem, WM_GETFONT, 0, 0));
  const HGDIOBJ previousFont = font != nullptr ? ::SelectObject(dc, font) : nullptr;
  const std::wstring caption = ToWide(button.Caption());
  const SIZE text = TextExtent(dc, caption);
  const DibImage glyph = GlyphImage(button);
  const int glyphWidth = glyph.IsEmpty() ? 0 : glyph.Width() + (caption.empty() ? 0 : kSpacing);
  const int shift = pushed ? 1 : 0;
  const int left = (item.rcItem.right - item.rcItem.left - glyphWidth - text.cx) / 2 + shift;
  const int middle = (item.rcItem.bottom - item.rcItem.top) / 2 + shift;

  glyph.Draw(dc, left, middle - glyph.Height() / 2);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(button.Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  ::TextOutW(dc, left + glyphWidth, middle - text.cy / 2, caption.c_str(),
             static_cast<int>(caption.size()));
  if (previousFont != nullptr) ::SelectObject(dc, previousFont);

  if ((item.itemState & ODS_FOCUS) != 0) {
    RECT focus = item.rcItem;
    ::InflateRect(&focus, -4, -4);
    ::DrawFocusRect(dc, &focus);
  }
}

}  // namespace

// Windows draws no picture on a push button of the classic look: the button is owner-drawn.
TBitBtn::TBitBtn(TComponent* owner) : TButton(owner, MakeOwnerDrawnButton()) {
  Native().onDrawItem = [this](const DRAWITEMSTRUCT& item) { DrawBitButton(*this, item); };
}

int TBitBtn::NumGlyphs() const { return glyph_.IsEmpty() ? 0 : glyph_.width / glyph_.height; }

void TBitBtn::SetGlyph(const Bitmap& glyph) {
  glyph_ = glyph;
  ::InvalidateRect(Native().hwnd, nullptr, TRUE);
}
