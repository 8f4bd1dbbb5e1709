/*
 * Forwards each SystemApi call to the Windows function of the same name. It converts the opaque
 * handles to SC_HANDLE or HMODULE and BOOL results to bool. Records are copied between the
 * portable structures and OSVERSIONINFOA or SERVICE_STATUS. GetLastError and LastErrorText read
 * the thread's Windows last-error code directly, so they must be asked right after the failed
 * call, before another system call replaces it.
 */
#include "platform/system/win32/Win32SystemApi.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// Size checks only; the conversions below still copy field by field instead of reinterpreting one
// record as the other.
static_assert(sizeof(OSVersionInfo) == sizeof(OSVERSIONINFOA));
static_assert(sizeof(ServiceStatus) == sizeof(SERVICE_STATUS));

SC_HANDLE ServiceManagerHandle(ScHandle handle) { return static_cast<SC_HANDLE>(handle); }
HMODULE Module(ModuleHandle module) { return static_cast<HMODULE>(module); }

void CopyStatus(const SERVICE_STATUS& from, ServiceStatus& to) {
  to.serviceType = from.dwServiceType;
  to.currentState = from.dwCurrentState;
  to.controlsAccepted = from.dwControlsAccepted;
  to.win32ExitCode = from.dwWin32ExitCode;
  to.serviceSpecificExitCode = from.dwServiceSpecificExitCode;
  to.checkPoint = from.dwCheckPoint;
  to.waitHint = from.dwWaitHint;
}

}  // namespace

// The caller's size and platformId seed the Windows record. GetVersionExA needs
// dwOSVersionInfoSize to be sizeof(OSVERSIONINFOA), 148, and fails otherwise.
bool Win32SystemApi::GetVersionExA(OSVersionInfo& info) {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = info.size;
  version.dwPlatformId = info.platformId;
  // Deprecated since Windows 8.1 for its lies about the version, but it still answers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const BOOL ok = ::GetVersionExA(&version);
#pragma GCC diagnostic pop
  // On failure nothing is copied back, so the caller's platformId stays. The port component sets
  // it to 0, which then reads as not NT.
  if (!ok) return false;
  info.majorVersion = version.dwMajorVersion;
  info.minorVersion = version.dwMinorVersion;
  info.buildNumber = version.dwBuildNumber;
  info.platformId = version.dwPlatformId;
  // Both arrays are 128 bytes; copying all of them keeps the terminating zero Windows wrote.
  std::memcpy(info.servicePack, version.szCSDVersion, sizeof info.servicePack);
  return true;
}

uint32_t Win32SystemApi::GetSystemDirectoryA(char* buffer, uint32_t size) {
  return ::GetSystemDirectoryA(buffer, size);
}

ScHandle Win32SystemApi::OpenSCManagerA(const char* machineName, const char* databaseName,
                                        uint32_t desiredAccess) {
  return ::OpenSCManagerA(machineName, databaseName, desiredAccess);
}

ScHandle Win32SystemApi::OpenServiceA(ScHandle scManager, const char* serviceName,
                                      uint32_t desiredAccess) {
  return ::OpenServiceA(ServiceManagerHandle(scManager), serviceName, desiredAccess);
}

ScHandle Win32SystemApi::CreateServiceA(ScHandle scManager, const char* serviceName,
                                        const char* displayName, uint32_t desiredAccess,
                                        uint32_t serviceType, uint32_t startType,
                                        uint32_t errorControl, const char* binaryPathName,
                                        const char* loadOrderGroup, uint32_t* tagId,
                                        const char* dependencies, const char* serviceStartName,
                                        const char* password) {
  // Windows writes the tag to a DWORD. A local one is passed, and it is copied out only when the
  // caller gave a tagId and the service was created.
  DWORD tag = 0;
  const SC_HANDLE service =
      ::CreateServiceA(ServiceManagerHandle(scManager), serviceName, displayName, desiredAccess,
                       serviceType, startType, errorControl, binaryPathName, loadOrderGroup,
                       tagId != nullptr ? &tag : nullptr, dependencies, serviceStartName, password);
  if (service != nullptr && tagId != nullptr) *tagId = tag;
  return service;
}

bool Win32SystemApi::QueryServiceStatus(ScHandle service, ServiceStatus& status) {
  SERVICE_STATUS windowsStatus{};
  // On failure the caller's status record is left as it was; CopyStatus runs only after Windows
  // has filled the local record.
  if (!::QueryServiceStatus(ServiceManagerHandle(service), &windowsStatus)) return false;
  CopyStatus(windowsStatus, status);
  return true;
}

bool Win32SystemApi::StartServiceA(ScHandle service, uint32_t numServiceArgs,
                                   const char** serviceArgVectors) {
  return ::StartServiceA(ServiceManagerHandle(service), numServiceArgs, serviceArgVectors) != FALSE;
}

bool Win32SystemApi::ControlService(ScHandle service, uint32_t control, ServiceStatus& status) {
  SERVICE_STATUS windowsStatus{};
  if (!::ControlService(ServiceManagerHandle(service), control, &windowsStatus)) return false;
  CopyStatus(windowsStatus, status);
  return true;
}

bool Win32SystemApi::DeleteService(ScHandle service) {
  return ::DeleteService(ServiceManagerHandle(service)) != FALSE;
}

bool Win32SystemApi::CloseServiceHandle(ScHandle handle) {
  return ::CloseServiceHandle(ServiceManagerHandle(handle)) != FALSE;
}

ModuleHandle Win32SystemApi::LoadLibraryA(const char* fileName) { return ::LoadLibraryA(fileName); }

void* Win32SystemApi::GetProcAddress(ModuleHandle module, const char* procName) {
  // GetProcAddress gives a function pointer of type FARPROC. It is turned into void* for the
  // portable interface, and callers cast it back to the export's own type.
  return reinterpret_cast<void*>(::GetProcAddress(Module(module), procName));
}

bool Win32SystemApi::FreeLibrary(ModuleHandle module) {
  return ::FreeLibrary(Module(module)) != FALSE;
}

uint32_t Win32SystemApi::GetLastError() { return ::GetLastError(); }

std::string Win32SystemApi::LastErrorText() {
  // Read before FormatMessageA, which may itself change the last error.
  const DWORD code = ::GetLastError();
  char text[512] = {};
  // Language 0 lets the system choose. The result counts the characters written without the zero,
  // and is 0 when the system has no message for the code.
  DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, text, sizeof text, nullptr);
  // The system's messages end in a full stop and a line break.
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                        text[length - 1] == '.' || text[length - 1] == ' ')) {
    --length;
  }
  const std::string number = "error #" + std::to_string(code);
  // With no message the result is only the number, such as "error #1060".
  return length == 0 ? number : std::string(text, length) + " (" + number + ")";
}

SystemApi& DefaultSystemApi() {
  // One backend for the whole program, built on first use.
  static Win32SystemApi system;
  return system;
}
