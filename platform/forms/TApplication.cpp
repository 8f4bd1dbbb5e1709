#include "platform/forms/TApplication.h"

#include <cstdio>
#include <stdexcept>

#include "platform/forms/TBusyWait.h"
#include "platform/forms/TForm.h"

// The parts of the application object that are the same on every GUI backend.

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv)
    : TComponent(nullptr),
      native_(MakeNativeApplication(argc, argv)),
      ownDialogs_(native_->MakeDialogs()),
      dialogs_(ownDialogs_.get()) {
  Application = this;
}

TApplication::~TApplication() {
  // The forms' widgets need the backend's application, which goes with the members.
  DestroyComponents();
  Application = nullptr;
}

void TApplication::SetDesktopName(const std::string& name) { native_->SetDesktopName(name); }

void TApplication::Run() {
  if (MainForm() == nullptr) return;
  Guard([this] { MainForm()->Show(); });
  native_->RunLoop();
  terminating_ = false;
}

void TApplication::Terminate() {
  terminating_ = true;
  // A message on the air when the program is closed stops as with Escape; what was held
  // meanwhile is dropped when the work returns (see TBusyWait).
  TBusyWait::StopInnermost();
  native_->EndLoop();
}

void TApplication::TerminateFromAnyThread() { native_->PostTerminate(); }

void TApplication::PostToGuiThread(std::function<void()> call) {
  native_->PostToGuiThread([this, call = std::move(call)] { Guard(call); });
}

void TApplication::AdoptForm(TForm& form) {
  forms_.push_back(&form);
  if (form.OnCreate) Guard([&form] { form.OnCreate(&form); });
}

void TApplication::HandleException(const std::exception& error) {
  try {
    dialogs_->ShowMessage(MessageKind::Error, error.what());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s (and could not show it: %s)\n", error.what(), failure.what());
  }
}

void TApplication::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    HandleException(error);
  } catch (...) {
    HandleException(std::runtime_error("An unexpected error occurred."));
  }
}
