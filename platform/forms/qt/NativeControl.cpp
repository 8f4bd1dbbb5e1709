#include "platform/forms/qt/NativeControl.h"

#include <QVariant>

#include "platform/forms/TControl.h"

namespace {
constexpr const char* kControlProperty = "talmonaControl";
}

NativeControl::NativeControl(QWidget* widget) : widget(widget) {}

NativeControl::~NativeControl() { delete widget.data(); }

void NativeControlDeleter::operator()(NativeControl* native) const { delete native; }

void LinkWidget(QWidget* widget, TControl* control) {
  widget->setProperty(kControlProperty, QVariant::fromValue(reinterpret_cast<quintptr>(control)));
}

TControl* ControlOfWidget(const QWidget* widget) {
  // The search ends at the widget's window: a message box over a form is not the form.
  for (; widget != nullptr; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
    const QVariant value = widget->property(kControlProperty);
    if (value.isValid()) return reinterpret_cast<TControl*>(value.value<quintptr>());
  }
  return nullptr;
}

QString ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text) { return text.toUtf8().toStdString(); }

std::string KeepBytesIfUnchanged(const QString& shown, const std::string& original) {
  return shown == ToQString(original) ? original : FromQString(shown);
}

QFont ToQFont(const TFont& font) {
  // The forms' face is a Windows one. Where the machine lacks it, a face of the same design
  // and widths stands in, so that texts fit the controls they were measured for; only then any
  // sans-serif.
  static const bool substituted = [] {
    QFont::insertSubstitutions("MS Sans Serif",
                               {"Microsoft Sans Serif", "Liberation Sans", "Arimo", "Arial"});
    return true;
  }();
  (void)substituted;
  QFont qfont(ToQString(font.name));
  qfont.setStyleHint(QFont::SansSerif);
  qfont.setPixelSize(font.height < 0 ? -font.height : font.height);
  qfont.setBold(font.bold);
  return qfont;
}
