#pragma once

#include <string>
#include <vector>

#include "platform/system/SystemApi.h"
#include "tests/support/SimulatedPort.h"

// A machine that is not NT and whose port library is served from inside the test: its byte
// read and write reach a SimulatedPort. One instance at a time: the library's functions are
// plain functions and find the port through it.
class InProcessPortSystem : public SystemApi {
 public:
  explicit InProcessPortSystem(SimulatedPort& port);
  ~InProcessPortSystem() override;

  bool GetVersionExA(OSVersionInfo& info) override;
  uint32_t GetSystemDirectoryA(char* buffer, uint32_t size) override;
  ScHandle OpenSCManagerA(const char*, const char*, uint32_t) override;
  ScHandle OpenServiceA(ScHandle, const char*, uint32_t) override;
  ScHandle CreateServiceA(ScHandle, const char*, const char*, uint32_t, uint32_t, uint32_t,
                          uint32_t, const char*, const char*, uint32_t*, const char*, const char*,
                          const char*) override;
  bool QueryServiceStatus(ScHandle, ServiceStatus&) override;
  bool StartServiceA(ScHandle, uint32_t, const char**) override;
  bool ControlService(ScHandle, uint32_t, ServiceStatus&) override;
  bool DeleteService(ScHandle) override;
  bool CloseServiceHandle(ScHandle) override;
  ModuleHandle LoadLibraryA(const char* fileName) override;
  void* GetProcAddress(ModuleHandle module, const char* procName) override;
  bool FreeLibrary(ModuleHandle module) override;
  uint32_t GetLastError() override { return lastError_; }

  // When false, the library is missing and activation fails.
  bool libraryPresent = true;
  std::vector<std::string> loadedNames;
  int loadedNow = 0;
  int serviceCalls = 0;

 private:
  uint32_t lastError_ = 0;
};
