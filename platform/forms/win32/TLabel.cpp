#include "platform/forms/TLabel.h"

#include "platform/forms/win32/FontHandle.h"
#include "platform/forms/win32/NativeControl.h"
#include "platform/forms/win32/WideText.h"

namespace {

// SS_NOPREFIX: an ampersand in the text is shown, not taken as a mnemonic.
struct NativeLabel : NativeControl {
  NativeLabel() : NativeControl(CreateControlWindow(L"STATIC", SS_LEFT | SS_NOPREFIX)) {
    onButtonFace = true;
  }
  FontHandle font;
};

NativeLabel& LabelOf(NativeControl& native) { return static_cast<NativeLabel&>(native); }

// The size of the text in the label's current font: the form's once it sits on one.
SIZE TextExtent(HWND label, const std::wstring& text) {
  SIZE size{};
  const HDC dc = ::GetDC(label);
  auto font = reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0));
  const HGDIOBJ previous =
      ::SelectObject(dc, font != nullptr ? font : ::GetStockObject(SYSTEM_FONT));
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, previous);
  ::ReleaseDC(label, dc);
  return size;
}

}  // namespace

TLabel::TLabel(TComponent* owner) : TControl(owner, std::make_unique<NativeLabel>()) {}

void TLabel::SetCaption(const std::string& caption) {
  TControl::SetCaption(caption);
  SetWindowTextUtf8(Native().hwnd, caption);
  FitToText();
}

void TLabel::SetFont(const TFont& font) {
  NativeLabel& label = LabelOf(Native());
  FontHandle made(font);
  ::SendMessageW(label.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(made.Handle()), TRUE);
  label.font = std::move(made);
  label.ownFont = true;
  FitToText();
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitToText();
}

// A label has no background of its own on any parent of ours: it is drawn on the button face.
void TLabel::SetTransparent(bool transparent) { LabelOf(Native()).onButtonFace = transparent; }

void TLabel::FitToText() {
  if (!autoSize_) return;
  const SIZE size = TextExtent(Native().hwnd, ToWide(Caption()));
  SetWidth(size.cx);
  SetHeight(size.cy);
}
