#pragma once

#include <string>

#include "platform/system/SystemApi.h"

// Linux has no service manager and no Windows version: GetVersionExA fails, which the port
// component reads as "not NT", so it never reaches the service calls. Those fail all the same,
// with ERROR_CALL_NOT_IMPLEMENTED, should anything call them. The loader calls are the dynamic
// linker's: dlopen, dlsym and dlclose.
//
// Like the Windows last error, the code is the outcome of the most recent failed call; the
// program uses this backend from its one GUI thread only.
class PosixSystemApi : public SystemApi {
 public:
  // The folder reported as the system directory: where the distribution keeps its libraries.
  static constexpr const char* kSystemDirectory = "/usr/lib";

  bool GetVersionExA(OSVersionInfo& info) override;
  uint32_t GetSystemDirectoryA(char* buffer, uint32_t size) override;

  ScHandle OpenSCManagerA(const char* machineName, const char* databaseName,
                          uint32_t desiredAccess) override;
  ScHandle OpenServiceA(ScHandle scManager, const char* serviceName,
                        uint32_t desiredAccess) override;
  ScHandle CreateServiceA(ScHandle scManager, const char* serviceName, const char* displayName,
                          uint32_t desiredAccess, uint32_t serviceType, uint32_t startType,
                          uint32_t errorControl, const char* binaryPathName,
                          const char* loadOrderGroup, uint32_t* tagId, const char* dependencies,
                          const char* serviceStartName, const char* password) override;
  bool QueryServiceStatus(ScHandle service, ServiceStatus& status) override;
  bool StartServiceA(ScHandle service, uint32_t numServiceArgs,
                     const char** serviceArgVectors) override;
  bool ControlService(ScHandle service, uint32_t control, ServiceStatus& status) override;
  bool DeleteService(ScHandle service) override;
  bool CloseServiceHandle(ScHandle handle) override;

  // dlopen(fileName, RTLD_NOW | RTLD_LOCAL): every symbol is resolved at once, so a library
  // that cannot run fails here and not at its first port access.
  ModuleHandle LoadLibraryA(const char* fileName) override;
  void* GetProcAddress(ModuleHandle module, const char* procName) override;
  bool FreeLibrary(ModuleHandle module) override;

  uint32_t GetLastError() override;

  // The dynamic linker's own words for the most recent loader failure, or what the call lacked.
  std::string LastErrorText() override;

 private:
  void SetLastError(uint32_t code, std::string text = {});
  ScHandle NoServiceManager();
  bool NoServiceManagerCall();

  uint32_t lastError_ = 0;
  std::string lastErrorText_;
};
