/*
 * Hands out the menu bar's extension arrow as an icon whose engine asks the base style for the
 * real picture only when it is first painted, measured or listed; every other standard icon goes
 * straight to the proxied style. Each engine loads once and keeps the result, and a clone copies
 * whatever has been loaded so far.
 */
#include "platform/forms/qt/DeferredIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <optional>

namespace {

// The base style's icon, asked of it at the first time it is to be drawn or measured.
class DeferredIconEngine : public QIconEngine {
 public:
  DeferredIconEngine(QStyle* base, QStyle::StandardPixmap icon) : base_(base), icon_(icon) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Loaded().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    // The scale reaches Qt's own pixmap overload, which takes the device pixel ratio.
    return Loaded().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Loaded().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Loaded().availableSizes(mode, state);
  }
  // The style's own pictures are there: asking must not load them.
  bool isNull() override { return loaded_ ? loaded_->isNull() : false; }
  QString key() const override { return QStringLiteral("DeferredIconEngine"); }
  QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

 private:
  const QIcon& Loaded() {
    // A style destroyed meanwhile leaves the guarded pointer null, and an empty icon is kept
    // instead.
    if (!loaded_) loaded_ = base_ ? base_->standardIcon(icon_) : QIcon();
    return *loaded_;
  }

  QPointer<QStyle> base_;
  QStyle::StandardPixmap icon_;
  std::optional<QIcon> loaded_;
};

}  // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                      const QWidget* widget) const {
  if (icon != SP_ToolBarHorizontalExtensionButton) {
    return QProxyStyle::standardIcon(icon, option, widget);
  }
  // The new QIcon takes ownership of the engine.
  return QIcon(new DeferredIconEngine(baseStyle(), icon));
}
