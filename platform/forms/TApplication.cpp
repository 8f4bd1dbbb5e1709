#include "platform/forms/TApplication.h"

#include <cstdio>
#include <stdexcept>

#include "platform/forms/TForm.h"

// The parts of the application object that are the same on every GUI backend.

TApplication* Application = nullptr;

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
