/*
 * A panel is a container control whose paint callback frames its area with up to two bevels.
 * Changing either bevel stores it and invalidates the window, so the next paint draws it.
 */
#include "platform/forms/TPanel.h"

#include "platform/forms/win32/PaintedControl.h"

namespace {

// Draws the outer bevel, then the inner one inside it, each one pixel wide.
void DrawBevels(HDC dc, RECT area, TBevelCut outer, TBevelCut inner) {
  // BF_ADJUST shrinks the area after each edge, so the inner bevel lands one pixel inside the
  // outer one. bvNone skips without shrinking, so with no outer bevel the inner one sits on the
  // edge.
  for (const TBevelCut cut : {outer, inner}) {
    if (cut == TBevelCut::bvNone) continue;
    ::DrawEdge(dc, &area, cut == TBevelCut::bvLowered ? BDR_SUNKENOUTER : BDR_RAISEDOUTER,
               BF_RECT | BF_ADJUST);
  }
}

}  // namespace

TPanel::TPanel(TComponent* owner)
    : TControl(owner, std::make_unique<PaintedControl>(PaintedControl::Kind::Container, nullptr)) {
  // The callback is set after construction because it captures this; the base gets nullptr until
  // then.
  static_cast<PaintedControl&>(Native()).paint = [this](HDC dc, const RECT& area) {
    DrawBevels(dc, area, bevelOuter_, bevelInner_);
  };
}

void TPanel::SetBevelInner(TBevelCut cut) {
  bevelInner_ = cut;
  ::InvalidateRect(Native().hwnd, nullptr, TRUE);
}

void TPanel::SetBevelOuter(TBevelCut cut) {
  bevelOuter_ = cut;
  ::InvalidateRect(Native().hwnd, nullptr, TRUE);
}
