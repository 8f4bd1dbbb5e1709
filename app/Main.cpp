// The program body: the application, its three windows, and the message loop.
#include "about/TfrmAbout.h"
#include "app/TfrmMain.h"
#include "config/TfrmConfig.h"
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
    frmMain = &application.CreateForm<TfrmMain>(MainWindowServices::OfThisMachine());
    frmAbout = &application.CreateForm<TfrmAbout>();
    frmConfig = &application.CreateForm<TfrmConfig>();
    termination.SetHandler([](int signal) { frmMain->EndOnRequest(signal); });
    application.Run();
    // From here the windows go: a request to end just ends the process.
    termination.SetHandler(nullptr);
  }
  return 0;
}
