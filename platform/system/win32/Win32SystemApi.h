#pragma once

#include "platform/system/SystemApi.h"

// The real Windows calls. Handles pass through as the opaque pointers Windows gives out; the
// records are copied field by field into and out of the Windows structures, whose fields are
// DWORDs of the same size and order.
class Win32SystemApi : public SystemApi {
 public:
  // Programs without a compatibility manifest are told Windows 8 (6.2) by Windows 8.1 and
  // later; the platform field, the only one the component reads, is right all the same.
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

  ModuleHandle LoadLibraryA(const char* fileName) override;
  void* GetProcAddress(ModuleHandle module, const char* procName) override;
  bool FreeLibrary(ModuleHandle module) override;

  uint32_t GetLastError() override;
  // The system's message for the code, and the code.
  std::string LastErrorText() override;
};
