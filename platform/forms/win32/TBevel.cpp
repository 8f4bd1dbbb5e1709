#include "platform/forms/TBevel.h"

#include "platform/forms/win32/PaintedControl.h"

TBevel::TBevel(TComponent* owner)
    : TControl(owner, std::make_unique<PaintedControl>(PaintedControl::Kind::Picture, nullptr)) {
  auto& native = static_cast<PaintedControl&>(Native());
  native.paint = [this](HDC dc, const RECT& area) {
    RECT box = area;
    ::DrawEdge(dc, &box, style_ == TBevelStyle::bsLowered ? BDR_SUNKENOUTER : BDR_RAISEDOUTER,
               BF_RECT);
  };
  // A bevel is only drawn: it takes neither the mouse nor the focus from what it frames.
  native.passesMouse = true;
}

void TBevel::SetStyle(TBevelStyle style) {
  style_ = style;
  ::InvalidateRect(Native().hwnd, nullptr, TRUE);
}
