// The program body: the application, its three windows, and the message loop.
#include "app/ProgramForms.h"
#include "core/AppTitle.h"
#include "platform/forms/TApplication.h"
#include "platform/signals/TerminationWatcher.h"

int main(int argc, char** argv) {
  // First, before any other thread exists, so that requests to end reach the watcher alone.
  TerminationWatcher termination;
  {
    TApplication application(argc, argv);
    application.SetTitle(kApplicationTitle);
    application.SetDesktopName(kDesktopId);
    TfrmMain& main = CreateProgramForms(application, MainWindowServices::OfThisMachine()).main;
    termination.SetHandler([&main](int signal) { main.EndOnRequest(signal); });
    application.Run();
    // From here the windows go: a request to end just ends the process.
    termination.SetHandler(nullptr);
  }
  return 0;
}
