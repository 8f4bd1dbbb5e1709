/*
 * Puts a form into a top-level FormWindow whose vertical layout holds the client widget the
 * controls sit on; the menu bar, when there is one, goes on the same layout. Closing the window is
 * routed to the form's Close. Calls that concern the frame (title, position, flags, showing) go to
 * the window, and calls that concern the client area go to the client widget.
 */
#include "platform/forms/TForm.h"

#include <QCloseEvent>
#include <QFont>
#include <vector>

#include "platform/forms/TApplication.h"
#include "platform/forms/TButton.h"
#include "platform/forms/qt/FontSetup.h"
#include "platform/forms/qt/NativeForm.h"

FormWindow::FormWindow(TForm& form) : form_(form) {}

void FormWindow::closeEvent(QCloseEvent* event) {
  // The form decides: hidden, or the end of the message loop.
  event->ignore();
  Application->Guard([this] { form_.Close(); });
}

NativeForm::NativeForm(TForm& form) : NativeControl(new QWidget), window(new FormWindow(form)) {
  // With no margins or spacing the client widget fills the window below the menu bar. SetFixedSize
  // makes the window take the client widget's fixed size plus the bar and keeps the operator from
  // resizing it.
  layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(widget);
  widget->setAutoFillBackground(true);
  // Key events reach the form itself when none of its controls has the focus.
  widget->setFocusPolicy(Qt::NoFocus);
  window->setFocusPolicy(Qt::StrongFocus);
}

// The client widget and the layout were put under the window, so deleting the window deletes them
// too.
NativeForm::~NativeForm() { delete window.data(); }

NativeForm& NativeFormOf(const TForm& form) { return static_cast<NativeForm&>(form.Native()); }

namespace {
std::unique_ptr<NativeControl> MakeNativeForm(TForm& form) {
  return std::make_unique<NativeForm>(form);
}
}  // namespace

TForm::TForm(TComponent* owner) : TControl(owner, MakeNativeForm(*this)) {
  // The base constructor linked the client widget; the window is linked to the form as well.
  LinkWidget(NativeFormOf(*this).window, this);
  // Applies the default border style and font held in the members.
  SetBorderStyle(borderStyle_, borderIcons_);
  SetFont(font_);
}

void TForm::SetCaption(const std::string& caption) {
  TControl::SetCaption(caption);
  NativeFormOf(*this).window->setWindowTitle(ToQString(caption));
}

// Through the layout's SetFixedSize the window follows, e.g. 300 by 200 gives a window of that
// client size plus the menu bar.
void TForm::SetClientSize(int width, int height) { Native().widget->setFixedSize(width, height); }

int TForm::ClientWidth() const { return Native().widget->width(); }
int TForm::ClientHeight() const { return Native().widget->height(); }

void TForm::SetPosition(int left, int top) { NativeFormOf(*this).window->move(left, top); }

// The window system draws the frame; a dialog's looks like any other.
void TForm::ShowBorder(bool, TBorderIcons icons) {
  // CustomizeWindowHint turns off the default buttons, so only the buttons asked for appear. With
  // only the system menu, for example, the title bar shows just a close button.
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (icons.systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (icons.minimize) flags |= Qt::WindowMinimizeButtonHint;
  if (icons.maximize) flags |= Qt::WindowMaximizeButtonHint;
  // Qt hides a window whose flags change, so a shown form must be shown again afterwards.
  NativeFormOf(*this).window->setWindowFlags(flags);
}

void TForm::SetFont(const TFont& font) {
  font_ = font;
  // Every control on the form takes this font unless it has one of its own.
  Native().widget->setFont(ToQFont(font));
}

void TForm::ShowNative() {
  FontSetup::AwaitConfiguration();
  NativeFormOf(*this).window->show();
}

void TForm::Hide() { NativeFormOf(*this).window->hide(); }

void TForm::BringToFront() {
  FormWindow* window = NativeFormOf(*this).window;
  window->raise();
  // raise only restacks the window; activateWindow also gives it the keyboard.
  window->activateWindow();
}

bool TForm::Showing() const { return NativeFormOf(*this).window->isVisible(); }

void TForm::UpdateTabOrder() {
  std::vector<QWidget*> chain;
  for (TControl* control : ControlsInTabOrder()) chain.push_back(control->Native().widget);
  // Chains neighbours pairwise: for A, B and C the calls are A to B, then B to C. With fewer than
  // two controls nothing changes.
  for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}
