#include "platform/forms/TBevel.h"

#include <qdrawutil.h>

#include <QPainter>
#include <QWidget>

#include "platform/forms/qt/NativeControl.h"

namespace {

class BevelWidget : public QWidget {
 public:
  TBevelStyle style = TBevelStyle::bsLowered;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    qDrawShadeRect(&painter, rect(), palette(), style == TBevelStyle::bsLowered, 1);
  }
};

}  // namespace

TBevel::TBevel(TComponent* owner)
    : TControl(owner, std::make_unique<NativeControl>(new BevelWidget)) {
  // A bevel is only drawn: it takes neither the mouse nor the focus from what it frames.
  Native().widget->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::SetStyle(TBevelStyle style) {
  style_ = style;
  static_cast<BevelWidget*>(Native().widget.data())->style = style;
  Native().widget->update();
}
