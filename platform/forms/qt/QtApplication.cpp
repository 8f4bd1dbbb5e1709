#include <QApplication>

#include "platform/forms/NativeApplication.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/qt/DeferredIconStyle.h"
#include "platform/forms/qt/FontSetup.h"
#include "platform/forms/qt/HeldInputFilter.h"
#include "platform/forms/qt/KeyRouter.h"
#include "platform/forms/qt/QtDialogService.h"

namespace {

// Tells the key router where each key press was sent, so that the forms see it once.
class KeySendingApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QApplication::notify(receiver, event);
    const KeyRouter::Sending sending(receiver, event);
    return QApplication::notify(receiver, event);
  }
};

class QtApplication : public NativeApplication {
 public:
  QtApplication(int& argc, char** argv) : app_(argc, argv) {
    // Only the main form ends the program, not the last window that happens to close.
    QApplication::setQuitOnLastWindowClosed(false);
    app_.installEventFilter(&keys_);
    app_.installEventFilter(&held_);
    fonts_.ApplicationMade();
    // Before any window, which would take the style Qt chose by itself.
    QApplication::setStyle(new DeferredIconStyle);
  }

  ~QtApplication() override { fonts_.Finish(); }

  std::unique_ptr<DialogService> MakeDialogs() const override {
    return std::make_unique<QtDialogService>();
  }

  // Wayland desktops know a window's program only by this name (X11 ones also by its class).
  void SetDesktopName(const std::string& name) override {
    QGuiApplication::setDesktopFileName(QString::fromStdString(name));
  }

  void RunLoop() override { app_.exec(); }

  // exit(), not quit(): Qt's quit() first asks every window to close and gives up when one
  // refuses, and the forms' windows refuse the platform's close to decide for themselves.
  void EndLoop() override { QCoreApplication::exit(0); }

  void PostToGuiThread(std::function<void()> call) override {
    QMetaObject::invokeMethod(&app_, std::move(call), Qt::QueuedConnection);
  }

  void PostTerminate() override {
    QMetaObject::invokeMethod(
        &app_, [] { Application->Terminate(); }, Qt::QueuedConnection);
  }

 private:
  // Before the application: the font set-up goes on while the platform is loaded.
  FontSetup fonts_;
  KeySendingApplication app_;
  KeyRouter keys_;
  HeldInputFilter held_;
};

}  // namespace

std::unique_ptr<NativeApplication> MakeNativeApplication(int& argc, char** argv) {
  return std::make_unique<QtApplication>(argc, argv);
}
