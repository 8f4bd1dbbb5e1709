/*
 * Scripts the system calls for service control and library loading. Each call is recorded in calls
 * as a text with its arguments, can be made to fail through Fail, and otherwise acts on a small
 * model of one service manager handle, one service and one library. Handles are the addresses of
 * the object's own token members, so a handle is recognised by comparing against them.
 * GetProcAddress hands out plain functions that reach the latest instance through a file-level
 * pointer and read or write the scripted port bytes, routes and line states.
 */
#include "tests/support/ScriptedSystemApi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "portio/PortIOExports.h"
#include "portlib/PortIOCall.h"

namespace {

constexpr uint32_t kErrorServiceAlreadyRunning = 1056;
constexpr uint32_t kErrorServiceNotActive = 1062;
constexpr uint32_t kErrorServiceExists = 1073;

// The library's functions are plain functions, so they reach the substitute through this.
ScriptedSystemApi* current = nullptr;

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
  return text;
}

std::string Text(const char* text) { return text != nullptr ? text : "null"; }

// These forward to current, so they need a live ScriptedSystemApi; the one constructed last is the
// one they reach.
uint8_t PORTIO_CALL ScriptedReadPortUchar(uint16_t port) { return current->ReadPort(port); }

void PORTIO_CALL ScriptedWritePortUchar(uint16_t port, uint8_t value) {
  current->WritePort(port, value);
}

int32_t PORTIO_CALL ScriptedDescribePort(uint16_t port, char* text, uint32_t size) {
  return current->DescribePort(port, text, size);
}

int32_t PORTIO_CALL ScriptedPttLineState(uint16_t port, char* text, uint32_t size) {
  return current->PttLineState(port, text, size);
}

// The ten exports that are bound but never called.
void PORTIO_CALL NeverCalled() {
  ADD_FAILURE() << "a port I/O export that is never used was called";
}

}  // namespace

ScriptedSystemApi::ScriptedSystemApi() { current = this; }

// Cleared only if still this object, so destroying an older instance does not cut a newer one off.
ScriptedSystemApi::~ScriptedSystemApi() {
  if (current == this) current = nullptr;
}

void ScriptedSystemApi::Fail(const std::string& call, uint32_t code) { failures_[call] = code; }

void ScriptedSystemApi::Heal(const std::string& call) { failures_.erase(call); }

// After the swap, calls starts empty, so the next TakeCalls holds only what came later.
std::vector<std::string> ScriptedSystemApi::TakeCalls() {
  std::vector<std::string> taken;
  taken.swap(calls);
  return taken;
}

// Every scripted call passes through here first, so calls records it even when it then fails. The
// failure is looked up by the full text, then by the name before "(": Fail("OpenServiceA") refuses
// every OpenServiceA, while a full text refuses only that set of arguments.
bool ScriptedSystemApi::Refused(const std::string& call) {
  calls.push_back(call);
  auto failure = failures_.find(call);
  if (failure == failures_.end()) failure = failures_.find(call.substr(0, call.find('(')));
  if (failure == failures_.end()) return false;
  lastError_ = failure->second;
  return true;
}

// Each success resets lastError_, so GetLastError never reports an older failure.
bool ScriptedSystemApi::Succeed() {
  lastError_ = kErrorSuccess;
  return true;
}

bool ScriptedSystemApi::Refuse(uint32_t code) {
  lastError_ = code;
  return false;
}

void* ScriptedSystemApi::RefuseHandle(uint32_t code) {
  lastError_ = code;
  return nullptr;
}

bool ScriptedSystemApi::GetVersionExA(OSVersionInfo& info) {
  if (Refused("GetVersionExA(size=" + std::to_string(info.size) + ")")) return false;
  info.platformId = platformId;
  return Succeed();
}

uint32_t ScriptedSystemApi::GetSystemDirectoryA(char* buffer, uint32_t size) {
  if (Refused("GetSystemDirectoryA(size=" + std::to_string(size) + ")")) return 0;
  Succeed();
  const auto length = static_cast<uint32_t>(systemDirectory.size());
  // As in the system call, when the buffer cannot hold the text and its terminating null, nothing
  // is copied and the size needed is returned. With a 10-character systemDirectory, size 10
  // returns 11, and size 11 copies and returns 10.
  if (size <= length) return length + 1;
  std::memcpy(buffer, systemDirectory.c_str(), length + 1);
  return length;
}

ScHandle ScriptedSystemApi::OpenSCManagerA(const char* machineName, const char* databaseName,
                                           uint32_t desiredAccess) {
  std::string call = "OpenSCManagerA(";
  if (machineName != nullptr) call += "machine=" + Text(machineName) + ", ";
  if (databaseName != nullptr) call += "database=" + Text(databaseName) + ", ";
  if (Refused(call + "access=" + Hex(desiredAccess) + ")")) return nullptr;
  scmOpen_ = true;
  Succeed();
  return &scmToken_;
}

ScHandle ScriptedSystemApi::OpenServiceA(ScHandle scManager, const char* serviceName,
                                         uint32_t desiredAccess) {
  if (Refused("OpenServiceA(" + Text(serviceName) + ", access=" + Hex(desiredAccess) + ")")) {
    return nullptr;
  }
  // Only the manager handle from OpenSCManagerA is accepted, and only while it is still open.
  if (scManager != &scmToken_ || !scmOpen_) return RefuseHandle(kErrorInvalidHandle);
  // An empty serviceState means no service is installed; the name must also match
  // scriptedServiceName.
  if (Text(serviceName) != scriptedServiceName || !serviceState)
    return RefuseHandle(kErrorServiceDoesNotExist);
  // Each successful open or create adds one service handle, and each close of one takes it away.
  ++openServiceHandles_;
  Succeed();
  return &serviceToken_;
}

ScHandle ScriptedSystemApi::CreateServiceA(ScHandle scManager, const char* serviceName,
                                           const char* displayName, uint32_t desiredAccess,
                                           uint32_t serviceType, uint32_t startType,
                                           uint32_t errorControl, const char* binaryPathName,
                                           const char* loadOrderGroup, uint32_t* tagId,
                                           const char* dependencies, const char* serviceStartName,
                                           const char* password) {
  const std::string call =
      "CreateServiceA(" + Text(serviceName) + ", display=" + Text(displayName) +
      ", access=" + Hex(desiredAccess) + ", type=" + std::to_string(serviceType) +
      ", start=" + std::to_string(startType) + ", errorControl=" + std::to_string(errorControl) +
      ", path=" + Text(binaryPathName) + ", group=" + Text(loadOrderGroup) +
      ", tag=" + (tagId != nullptr ? "given" : "null") + ", dependencies=" + Text(dependencies) +
      ", account=" + Text(serviceStartName) + ", password=" + Text(password) + ")";
  if (Refused(call)) return nullptr;
  if (scManager != &scmToken_ || !scmOpen_) return RefuseHandle(kErrorInvalidHandle);
  // A present serviceState means the service exists; creating it installs it stopped.
  if (serviceState) return RefuseHandle(kErrorServiceExists);
  serviceState = kServiceStopped;
  ++openServiceHandles_;
  Succeed();
  return &serviceToken_;
}

bool ScriptedSystemApi::QueryServiceStatus(ScHandle service, ServiceStatus& status) {
  if (Refused("QueryServiceStatus()")) return false;
  if (!IsService(service) || !serviceState) return Refuse(kErrorInvalidHandle);
  status.currentState = *serviceState;
  return Succeed();
}

bool ScriptedSystemApi::StartServiceA(ScHandle service, uint32_t numServiceArgs,
                                      const char** serviceArgVectors) {
  const std::string call = "StartServiceA(argc=" + std::to_string(numServiceArgs) +
                           ", argv=" + (serviceArgVectors != nullptr ? "given" : "null") + ")";
  if (Refused(call)) return false;
  if (!IsService(service) || !serviceState) return Refuse(kErrorInvalidHandle);
  // Starting works only from the stopped state, and leaves the service running.
  if (*serviceState != kServiceStopped) return Refuse(kErrorServiceAlreadyRunning);
  serviceState = kServiceRunning;
  return Succeed();
}

bool ScriptedSystemApi::ControlService(ScHandle service, uint32_t control, ServiceStatus& status) {
  if (Refused("ControlService(control=" + std::to_string(control) + ")")) return false;
  if (!IsService(service) || !serviceState) return Refuse(kErrorInvalidHandle);
  // Only the stop control on a running service succeeds; anything else reports the service as not
  // active.
  if (control != kServiceControlStop || *serviceState != kServiceRunning) {
    return Refuse(kErrorServiceNotActive);
  }
  serviceState = kServiceStopped;
  status.currentState = kServiceStopped;
  return Succeed();
}

bool ScriptedSystemApi::DeleteService(ScHandle service) {
  if (Refused("DeleteService()")) return false;
  if (!IsService(service) || !serviceState) return Refuse(kErrorInvalidHandle);
  serviceState.reset();
  return Succeed();
}

bool ScriptedSystemApi::CloseServiceHandle(ScHandle handle) {
  // Not routed through Refused, so Fail cannot refuse it. Closing the manager twice, or more
  // service handles than were opened, is refused as invalid.
  if (handle == &scmToken_ && scmOpen_) {
    calls.push_back("CloseServiceHandle(SCM)");
    scmOpen_ = false;
    return Succeed();
  }
  if (IsService(handle) && openServiceHandles_ > 0) {
    calls.push_back("CloseServiceHandle(service)");
    --openServiceHandles_;
    return Succeed();
  }
  calls.push_back("CloseServiceHandle(invalid)");
  return Refuse(kErrorInvalidHandle);
}

ModuleHandle ScriptedSystemApi::LoadLibraryA(const char* fileName) {
  if (Refused("LoadLibraryA(" + Text(fileName) + ")")) return nullptr;
  libraryLoaded_ = true;
  Succeed();
  return &moduleToken_;
}

void* ScriptedSystemApi::GetProcAddress(ModuleHandle module, const char* procName) {
  if (Refused("GetProcAddress(" + Text(procName) + ")")) return nullptr;
  // Valid only for the module handle from LoadLibraryA while the library is loaded.
  if (module != &moduleToken_ || !libraryLoaded_) return RefuseHandle(kErrorInvalidHandle);
  Succeed();
  const std::string name = Text(procName);
  if (name == "PioReadPortUchar") return reinterpret_cast<void*>(&ScriptedReadPortUchar);
  if (name == "PioWritePortUchar") return reinterpret_cast<void*>(&ScriptedWritePortUchar);
  if (name == "PioDescribePort") return reinterpret_cast<void*>(&ScriptedDescribePort);
  if (name == "PioPttLineState") return reinterpret_cast<void*>(&ScriptedPttLineState);
  // Every other name gets a function that fails the test if it is ever called.
  return reinterpret_cast<void*>(&NeverCalled);
}

bool ScriptedSystemApi::FreeLibrary(ModuleHandle module) {
  if (Refused("FreeLibrary()")) return false;
  if (module != &moduleToken_ || !libraryLoaded_) return Refuse(kErrorInvalidHandle);
  libraryLoaded_ = false;
  return Succeed();
}

uint32_t ScriptedSystemApi::GetLastError() {
  // Recorded like the other calls, so a test can check that the error was read.
  calls.push_back("GetLastError()");
  return lastError_;
}

uint8_t ScriptedSystemApi::ReadPort(uint16_t port) {
  calls.push_back("PioReadPortUchar(port=" + Hex(port) + ")");
  return ports[port];
}

void ScriptedSystemApi::WritePort(uint16_t port, uint8_t value) {
  calls.push_back("PioWritePortUchar(port=" + Hex(port) + ", value=" + Hex(value) + ")");
  ports[port] = value;
}

int32_t ScriptedSystemApi::DescribePort(uint16_t port, char* text, uint32_t size) {
  calls.push_back("PioDescribePort(port=" + Hex(port) + ")");
  const auto route = routes.find(port);
  const std::string line = route == routes.end() ? "absent: not scripted" : route->second;
  std::snprintf(text, size, "%s", line.c_str());
  // Returns 1 when routes holds a text for the port and 0 otherwise; snprintf cuts the text to
  // size, null included.
  return route == routes.end() ? 0 : 1;
}

int32_t ScriptedSystemApi::PttLineState(uint16_t port, char* text, uint32_t size) {
  calls.push_back("PioPttLineState(port=" + Hex(port) + ")");
  const auto line = lines.find(port);
  if (line == lines.end()) {
    std::snprintf(text, size, "%s", "");
    // With no scripted line state, the state follows the port byte: 0x05 has the 4 bit set and
    // gives kPioLineKeyed, while 0x03 gives kPioLineDown. The text is left empty.
    return (ports[port] & 4) != 0 ? kPioLineKeyed : kPioLineDown;
  }
  std::snprintf(text, size, "%s", line->second.why.c_str());
  return line->second.state;
}
