/*
 * Builds the expected call transcripts for the port component's tests. Each constant or helper is
 * one step's calls, in the text form the scripted system records, and Then joins steps in order,
 * so a test can compare a whole activation or deactivation with one vector. The strings must match
 * the recorder character for character, so a change in how an argument is recorded has to be made
 * here as well.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "portio/PortIOExports.h"
#include "portio/PortIONames.h"

// The call sequences of the port component's steps as ScriptedSystemApi records them.
namespace portio_calls {

using Calls = std::vector<std::string>;

// Appends the parts in the order given; an empty list gives an empty transcript.
inline Calls Then(std::initializer_list<Calls> parts) {
  Calls all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Parts joined with this system's separator.
inline std::string InFolder(const std::string& folder, const std::string& name) {
  return folder + std::string(kPortIOPathSeparator) + name;
}

const std::string kSystemDirectory = "C:\\WINDOWS\\System32";
// Matches the driver path that construction derives when the scripted system directory is
// kSystemDirectory, which the fixture sets.
const std::string kDefaultDriverPath = InFolder(kSystemDirectory, "DRIVERS");

const Calls kConstruct = {"GetVersionExA(size=148)", "GetSystemDirectoryA(size=260)"};
const Calls kConnect = {"OpenSCManagerA(access=0x17)"};
const Calls kInstallFound = {"OpenServiceA(PortIO, access=0x4)", "CloseServiceHandle(service)"};
// The create call embeds the driver file's path, so a test that sets its own driver folder passes
// that folder here.
inline Calls InstallCreating(const std::string& driverPath = kDefaultDriverPath) {
  return {"OpenServiceA(PortIO, access=0x4)",
          "CreateServiceA(PortIO, display=Port I/O Driver, access=0x10034, type=1, start=3, "
          "errorControl=1, path=" +
              InFolder(driverPath, "PortIO.SYS") +
              ", group=PortIO miniport drivers, tag=null, dependencies=null, account=null, "
              "password=null)",
          "CloseServiceHandle(service)"};
}
const Calls kQuery = {"OpenServiceA(PortIO, access=0x4)", "QueryServiceStatus()",
                      "CloseServiceHandle(service)"};
const Calls kStart = {"OpenServiceA(PortIO, access=0x10)", "StartServiceA(argc=0, argv=null)",
                      "CloseServiceHandle(service)"};
const Calls kStop = {"OpenServiceA(PortIO, access=0x24)", "ControlService(control=1)",
                     "CloseServiceHandle(service)"};
const Calls kRemove = {"OpenServiceA(PortIO, access=0x10000)", "DeleteService()",
                       "CloseServiceHandle(service)"};
const Calls kCloseScm = {"CloseServiceHandle(SCM)"};
const Calls kFree = {"FreeLibrary()"};

inline Calls Load(const std::string& name = std::string(kPortIOLibraryFileName)) {
  return {"LoadLibraryA(" + name + ")"};
}

// One lookup per entry of kPortIOExportNames, in that list's order.
inline Calls Bind() {
  Calls lookups;
  for (const char* name : kPortIOExportNames)
    lookups.push_back(std::string("GetProcAddress(") + name + ")");
  return lookups;
}

}  // namespace portio_calls
