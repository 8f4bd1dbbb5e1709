// The program body: the application, its three windows, and the message loop.
#include <cstdlib>

#include "app/MainWindowControl.h"
#include "app/ProgramForms.h"
#include "app/control/ControlServer.h"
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
    // Other programs' requests, once the windows are up; a second Talmona takes none.
    MainWindowControl control(main);
    std::unique_ptr<ControlServer> server =
        ControlServer::OpenForThisUser(control, DefaultOperatorLog());
    termination.SetHandler([&main, &server](int signal) {
      main.EndOnRequest(signal, [&server] {
        if (server) server->RemoveEndpointNow();
      });
    });
    application.Run();
    // From here the windows go: a request to end just ends the process, and takes the
    // endpoint's name with it.
    termination.SetHandler([&server](int signal) {
      if (server) server->RemoveEndpointNow();
      std::_Exit(128 + signal);
    });
    server.reset();
    termination.SetHandler(nullptr);
  }
  return 0;
}
