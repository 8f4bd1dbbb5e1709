// talmona-ptt: the operator's check of the PTT line, beside the program.
#include <iostream>
#include <string>
#include <vector>

#include "platform/signals/TerminationWatcher.h"
#include "portio/PortIONames.h"
#include "portio/TPortIO.h"
#include "ptt-tool/PttTool.h"

int main(int argc, char** argv) {
  // First, before any other thread exists, so that requests to end reach the watcher alone.
  TerminationWatcher termination;
  const ToolCommand command = ToolCommand::Parse(std::vector<std::string>(argv + 1, argv + argc));
  int status = 0;
  {
    // The library as the program loads it: by the same name, from the same place.
    TPortIO port(nullptr);
    port.SetDriverPath(std::string(kMainWindowDriverPath));
    port.SetDLLPath(std::string(kMainWindowDLLPath));
    PttTool tool(port, std::cout, std::cerr);
    termination.SetHandler([&tool](int request) { tool.Stop(request); });
    status = tool.Run(command);
    termination.SetHandler(nullptr);
  }
  return status;
}
