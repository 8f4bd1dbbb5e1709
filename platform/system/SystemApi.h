#pragma once

#include <cstdint>
#include <string>

// The kernel, loader and service-manager calls of the port component, under their Windows
// names and with their Windows arguments. The component reaches the operating system only
// through this class, so one logic runs on Windows, on Linux and against a test substitute.
// Results follow Windows: a null handle or false means failure, and GetLastError then gives
// the reason.

// Handles are opaque: only the backend that gave one out knows what it points to.
using ScHandle = void*;
using ModuleHandle = void*;

// The ANSI version record; size is set by the caller before the call.
struct OSVersionInfo {
  uint32_t size = 0;
  uint32_t majorVersion = 0;
  uint32_t minorVersion = 0;
  uint32_t buildNumber = 0;
  uint32_t platformId = 0;
  char servicePack[128] = {};
};
static_assert(sizeof(OSVersionInfo) == 148, "the version record keeps its Windows size");

// The status record of a service.
struct ServiceStatus {
  uint32_t serviceType = 0;
  uint32_t currentState = 0;
  uint32_t controlsAccepted = 0;
  uint32_t win32ExitCode = 0;
  uint32_t serviceSpecificExitCode = 0;
  uint32_t checkPoint = 0;
  uint32_t waitHint = 0;
};

class SystemApi {
 public:
  virtual ~SystemApi() = default;

  // Fills info's platformId (and the version numbers); true on success.
  virtual bool GetVersionExA(OSVersionInfo& info) = 0;
  // Writes the system directory, zero-terminated, and returns its length without the zero;
  // returns the size needed (with the zero) when buffer is too small, and 0 on failure.
  virtual uint32_t GetSystemDirectoryA(char* buffer, uint32_t size) = 0;

  // Null machineName means the local machine, null databaseName the active database.
  virtual ScHandle OpenSCManagerA(const char* machineName, const char* databaseName,
                                  uint32_t desiredAccess) = 0;
  virtual ScHandle OpenServiceA(ScHandle scManager, const char* serviceName,
                                uint32_t desiredAccess) = 0;
  virtual ScHandle CreateServiceA(ScHandle scManager, const char* serviceName,
                                  const char* displayName, uint32_t desiredAccess,
                                  uint32_t serviceType, uint32_t startType, uint32_t errorControl,
                                  const char* binaryPathName, const char* loadOrderGroup,
                                  uint32_t* tagId, const char* dependencies,
                                  const char* serviceStartName, const char* password) = 0;
  virtual bool QueryServiceStatus(ScHandle service, ServiceStatus& status) = 0;
  virtual bool StartServiceA(ScHandle service, uint32_t numServiceArgs,
                             const char** serviceArgVectors) = 0;
  virtual bool ControlService(ScHandle service, uint32_t control, ServiceStatus& status) = 0;
  virtual bool DeleteService(ScHandle service) = 0;
  virtual bool CloseServiceHandle(ScHandle handle) = 0;

  virtual ModuleHandle LoadLibraryA(const char* fileName) = 0;
  virtual void* GetProcAddress(ModuleHandle module, const char* procName) = 0;
  virtual bool FreeLibrary(ModuleHandle module) = 0;

  // The code of the most recent failed call.
  virtual uint32_t GetLastError() = 0;
  // The same failure in the system's own words, for the operator: asked right after the call.
  virtual std::string LastErrorText() { return "error #" + std::to_string(GetLastError()); }
};

// The running machine's own backend.
SystemApi& DefaultSystemApi();
