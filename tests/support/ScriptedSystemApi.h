#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/SystemApi.h"
#include "platform/system/SystemConstants.h"

// A Windows machine in miniature for the port component: a service manager holding at most the
// service "PortIO", a port I/O library with all twelve exports, and the ports behind it. Every
// call is recorded as readable text, e.g. "OpenSCManagerA(access=0x17)", and any call can be
// made to fail with a chosen error code.
//
// Successful calls reset the last error to 0, the harshest reading of Windows that is still
// legal, so code that reads the error after a later call sees the wrong one.
class ScriptedSystemApi : public SystemApi {
 public:
  ScriptedSystemApi();
  ~ScriptedSystemApi() override;

  // What GetVersionExA reports.
  uint32_t platformId = kVerPlatformWin32Nt;
  std::string systemDirectory = "C:\\WINDOWS\\System32";
  // The one service there is, by name, and its state; nullopt when there is none.
  std::string scriptedServiceName = "PortIO";
  std::optional<uint32_t> serviceState;
  // What the byte read gives per port; the byte write stores here.
  std::map<uint16_t, uint8_t> ports;
  // What the library says of each port's route; a port not here does not answer.
  std::map<uint16_t, std::string> routes;
  // What the library says of the PTT line of each port, by the address asked about; one not
  // here is as the PTT bit of what the byte write last stored there.
  struct LineState {
    int32_t state;
    std::string why;
  };
  std::map<uint16_t, LineState> lines;

  // Every later call whose recorded text is call, or whose operation name is call, fails with
  // code, until healed.
  void Fail(const std::string& call, uint32_t code);
  void Heal(const std::string& call);

  // Recorded calls, oldest first.
  std::vector<std::string> calls;
  // Returns the recorded calls and forgets them.
  std::vector<std::string> TakeCalls();

  bool ScmOpen() const { return scmOpen_; }
  int OpenServiceHandles() const { return openServiceHandles_; }
  bool LibraryLoaded() const { return libraryLoaded_; }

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
  // The last error's text, for the operator's log; not recorded: it is no step of the
  // component's and would be in the way of every script of a failed loading.
  std::string LastErrorText() override { return "error #" + std::to_string(lastError_); }

  // The library's byte read and byte write, reached through the addresses GetProcAddress gives.
  uint8_t ReadPort(uint16_t port);
  void WritePort(uint16_t port, uint8_t value);
  int32_t DescribePort(uint16_t port, char* text, uint32_t size);
  int32_t PttLineState(uint16_t port, char* text, uint32_t size);

 private:
  // Records call; true when it is to fail, with the last error set.
  bool Refused(const std::string& call);
  bool Succeed();
  bool Refuse(uint32_t code);
  void* RefuseHandle(uint32_t code);
  bool IsService(ScHandle handle) const { return handle == &serviceToken_; }

  std::map<std::string, uint32_t> failures_;
  uint32_t lastError_ = 0;
  bool scmOpen_ = false;
  int openServiceHandles_ = 0;
  bool libraryLoaded_ = false;
  char scmToken_ = 0;
  char serviceToken_ = 0;
  char moduleToken_ = 0;
};
