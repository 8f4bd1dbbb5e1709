/*
 * Backs a label with a plain-text QLabel without margins. Each change of caption, font or AutoSize
 * goes through FitToText, which, when AutoSize is on, sizes the control to the caption's
 * single-line extent in the label's font.
 */
#include "platform/forms/TLabel.h"

#include <QLabel>

#include "platform/forms/qt/FontSetup.h"
#include "platform/forms/qt/NativeControl.h"

namespace {
QLabel* LabelOf(const NativeControl& native) { return static_cast<QLabel*>(native.widget.data()); }
}  // namespace

TLabel::TLabel(TComponent* owner) : TControl(owner, std::make_unique<NativeControl>(new QLabel)) {
  // Plain text: a caption that looks like markup is shown as it is written.
  LabelOf(Native())->setTextFormat(Qt::PlainText);
  LabelOf(Native())->setContentsMargins(0, 0, 0, 0);
  LabelOf(Native())->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetCaption(const std::string& caption) {
  TControl::SetCaption(caption);
  LabelOf(Native())->setText(ToQString(caption));
  FitToText();
}

void TLabel::SetFont(const TFont& font) {
  // The font goes to the widget only; no font is stored on the label.
  LabelOf(Native())->setFont(ToQFont(font));
  FitToText();
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitToText();
}

void TLabel::SetTransparent(bool transparent) {
  // Without its own background fill, the label shows what its parent draws beneath it.
  LabelOf(Native())->setAutoFillBackground(!transparent);
}

void TLabel::FitToText() {
  if (!autoSize_) return;
  QLabel* label = LabelOf(Native());
  FontSetup::AwaitConfiguration();
  // The label's font is resolved against its parent only once it has one.
  const QSize size = label->fontMetrics().size(Qt::TextSingleLine, label->text());
  // An empty caption gives width 0 and the height of one line.
  SetWidth(size.width());
  SetHeight(size.height());
}
