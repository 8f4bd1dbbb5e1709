// talmona-send: hands a request to the running keyer, for loggers, scripts and desktop
// shortcuts.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/control/ControlEndpoint.h"
#include "platform/signals/TerminationWatcher.h"
#include "platform/terminal/EscapeKeyWatcher.h"
#include "send/SendClient.h"
#include "send/SendCommand.h"

namespace {

std::string WorkingFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string() : folder.string();
}

}  // namespace

int main(int argc, char** argv) {
  // First, before any other thread exists, so that requests to end reach the watcher alone.
  TerminationWatcher termination;
  const SendCommand command =
      SendCommand::Parse(std::vector<std::string>(argv + 1, argv + argc), WorkingFolder());
  const ControlAddress address = ThisUsersControlAddress();
  SendClient client([&address] { return ConnectToControl(address); }, std::cout, std::cerr);
  termination.SetHandler([&client](int request) { client.EndRequested(request); });
  int status = 0;
  {
    std::optional<EscapeKeyWatcher> escape;
    if (command.escapeStops) escape.emplace([&client] { client.EscapePressed(); });
    status = client.Run(command);
  }
  termination.SetHandler(nullptr);
  return status;
}
