#include "platform/forms/TApplication.h"

#include <QApplication>

#include "platform/forms/TForm.h"
#include "platform/forms/qt/HeldInputFilter.h"
#include "platform/forms/qt/KeyRouter.h"
#include "platform/forms/qt/QtDialogService.h"

struct NativeApplication {
  NativeApplication(int& argc, char** argv) : app(argc, argv) {
    // Only the main form ends the program, not the last window that happens to close.
    QApplication::setQuitOnLastWindowClosed(false);
    app.installEventFilter(&keys);
    app.installEventFilter(&held);
  }
  QApplication app;
  KeyRouter keys;
  HeldInputFilter held;
};

TApplication::TApplication(int& argc, char** argv)
    : TComponent(nullptr),
      native_(std::make_unique<NativeApplication>(argc, argv)),
      ownDialogs_(std::make_unique<QtDialogService>()),
      dialogs_(ownDialogs_.get()) {
  Application = this;
}

TApplication::~TApplication() {
  // The forms' widgets need the GUI backend, which goes with the members below.
  DestroyComponents();
  Application = nullptr;
}

// Wayland desktops know a window's program only by this name (X11 ones also by its class).
void TApplication::SetDesktopName(const std::string& name) {
  QGuiApplication::setDesktopFileName(QString::fromStdString(name));
}

void TApplication::Run() {
  if (MainForm() == nullptr) return;
  Guard([this] { MainForm()->Show(); });
  native_->app.exec();
  terminating_ = false;
}

// exit(), not quit(): Qt's quit() first asks every window to close and gives up when one
// refuses, and the forms' windows refuse the platform's close to decide for themselves.
void TApplication::Terminate() {
  terminating_ = true;
  QCoreApplication::exit(0);
}

void TApplication::TerminateFromAnyThread() {
  QMetaObject::invokeMethod(
      &native_->app, [this] { Terminate(); }, Qt::QueuedConnection);
}
