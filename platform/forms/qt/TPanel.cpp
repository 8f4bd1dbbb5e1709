/*
 * Backs a panel with a widget that paints up to two one-pixel bevels. Each setter keeps the cut
 * both in the panel's field and on the widget, then asks for a repaint.
 */
#include "platform/forms/TPanel.h"

#include <qdrawutil.h>

#include <QPainter>
#include <QWidget>

#include "platform/forms/qt/NativeControl.h"

namespace {

// Draws the outer bevel, then the inner one inside it, each one pixel wide.
class PanelWidget : public QWidget {
 public:
  TBevelCut outer = TBevelCut::bvRaised;
  TBevelCut inner = TBevelCut::bvNone;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QRect area = rect();
    // On a 100 by 50 panel with both cuts set, the outer bevel takes the edge and the inner one
    // the 98 by 48 rectangle at 1, 1. A cut of bvNone draws nothing and does not shrink the area,
    // so an inner bevel alone lies at the edge.
    for (const TBevelCut cut : {outer, inner}) {
      if (cut == TBevelCut::bvNone) continue;
      qDrawShadeRect(&painter, area, palette(), cut == TBevelCut::bvLowered, 1);
      area.adjust(1, 1, -1, -1);
    }
  }
};

PanelWidget* PanelOf(const NativeControl& native) {
  return static_cast<PanelWidget*>(native.widget.data());
}

}  // namespace

TPanel::TPanel(TComponent* owner)
    : TControl(owner, std::make_unique<NativeControl>(new PanelWidget)) {}

void TPanel::SetBevelInner(TBevelCut cut) {
  bevelInner_ = cut;
  PanelOf(Native())->inner = cut;
  PanelOf(Native())->update();
}

void TPanel::SetBevelOuter(TBevelCut cut) {
  bevelOuter_ = cut;
  PanelOf(Native())->outer = cut;
  PanelOf(Native())->update();
}
