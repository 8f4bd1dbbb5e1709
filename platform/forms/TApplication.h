#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/components/TComponent.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/NativeApplication.h"

class TForm;

// The application object: its title, its forms, the message loop and the handler of errors
// that no event handler caught. Written once for every GUI backend, over NativeApplication.
class TApplication : public TComponent {
 public:
  // argc and argv only serve the GUI backend; the program reads no arguments of its own.
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }

  // The name of the desktop entry that starts the program (without ".desktop"), by which the
  // desktop matches its windows to the entry and shows the entry's icon for them.
  void SetDesktopName(const std::string& name);

  // Creates a form owned by the application and runs its OnCreate. The first form created is
  // the main form; closing it ends the message loop.
  template <class T, class... Args>
  T& CreateForm(Args&&... args) {
    T& form = Create<T>(std::forward<Args>(args)...);
    AdoptForm(form);
    return form;
  }
  // The second half of CreateForm, for a form made by Create: it joins the application's forms
  // and its OnCreate runs.
  void AdoptForm(TForm& form);

  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front(); }

  // Shows the main form and dispatches events until it is closed.
  void Run();
  void Terminate();
  // From Terminate until the message loop has ended, which it does once the handler running
  // returns.
  bool Terminating() const { return terminating_; }
  // The same from a thread other than the GUI thread: the loop ends once it next runs.
  void TerminateFromAnyThread();
  // From any thread: the GUI thread runs call once it next handles events (see
  // NativeApplication); what it raises goes to HandleException.
  void PostToGuiThread(std::function<void()> call);

  // The application-wide handler: shows the error's text; the program goes on.
  void HandleException(const std::exception& error);

  // Runs an event handler so that no error escapes into the GUI toolkit.
  void Guard(const std::function<void()>& handler);

  DialogService& Dialogs() const { return *dialogs_; }
  // Tests answer the modal boxes by script.
  void SetDialogs(DialogService& dialogs) { dialogs_ = &dialogs; }

 private:
  std::unique_ptr<NativeApplication> native_;
  std::unique_ptr<DialogService> ownDialogs_;
  DialogService* dialogs_;
  std::string title_;
  std::vector<TForm*> forms_;
  bool terminating_ = false;
};

// The one application object, as the forms reach it.
extern TApplication* Application;
