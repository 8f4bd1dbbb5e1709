#include "platform/control/ControlEndpoint.h"

// The named pipe is not made here yet: the program takes no requests on this system.

ControlAddress ThisUsersControlAddress() { return ControlAddress::ForWindows(""); }

ControlListenResult ListenForControl(const ControlAddress& address) {
  return {ControlListenResult::Outcome::Failed, nullptr,
          "control endpoint " + address.endpoint + ": not made on this system"};
}

std::unique_ptr<ControlConnection> ConnectToControl(const ControlAddress&) { return nullptr; }
