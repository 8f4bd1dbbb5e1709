#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/PttLineState.h"
#include "platform/components/TComponent.h"
#include "platform/system/SystemApi.h"
#include "portio/EPortIOError.h"
#include "portio/PortIOExports.h"

// How the port I/O library reaches one port, as it says itself.
struct PortRouteInfo {
  bool answers = false;  // a real or simulated port; otherwise reads float and writes vanish
  std::string text;      // the route and why it was taken
  bool pttOnly = false;  // the port carries only the PTT bit, to a device that is no parallel port
};

// Byte reads and writes of x86 I/O ports through the port I/O library. On the NT family of
// Windows the library needs its kernel driver, run as a service ("PortIO" unless told): activation
// makes sure the service exists and runs before the library is loaded, and deactivation undoes only
// what activation did (it stops the service only if it started it, and deletes it only if it
// created it), so the machine is left as it was found.
//
// Driver failures are reported through ActiveHW and LastError, never raised; only the two port
// operations raise, and only while the component is inactive. OnFailure hears each failed step
// and a library that could not be loaded or bound, with the reason, for the operator's log.
//
// The SCM connection and the library are held in plain fields rather than closing wrappers on
// purpose: a deactivation that fails must leave them open, and the component stays active.
class TPortIO : public TComponent {
 public:
  explicit TPortIO(TComponent* owner, SystemApi& system = DefaultSystemApi());
  // Deactivates an active component whatever the outcome; a library that cannot be freed stays
  // loaded until the process ends.
  ~TPortIO() override;

  // Brings the driver up and binds the library; the outcome is in ActiveHW and LastError.
  void ActivateDriver();
  // Undoes ActivateDriver; stops at the first failing step and then stays active.
  void DeactivateDriver();
  bool IsActive() const { return activeHW_; }

  // One library call each, nothing more; raise EPortIOError while inactive.
  uint8_t ReadPortByte(uint16_t port);
  void WritePortByte(uint16_t port, uint8_t value);

  // How the library reaches the port, for the operator's PTT tool: found in the library at the
  // first call, outside the activation, so a library that cannot say still activates and
  // gives nullopt here. Raises EPortIOError while inactive.
  std::optional<PortRouteInfo> DescribePort(uint16_t port);
  // The bases of the ports the library names (LPT1 to LPT3 and those its configuration
  // routes), found the same way; nullopt from a library that cannot say.
  std::optional<std::vector<uint16_t>> ListPorts();
  // Whether the PTT line of the port that the address belongs to is really keyed, found the
  // same way; nullopt from a library that cannot say. A state the library gives that is none
  // of its three counts as may be keyed. Raises EPortIOError while inactive.
  std::optional<PttLineState> ReadPttLine(uint16_t port);

  const std::string& DriverPath() const { return driverPath_; }
  void SetDriverPath(std::string path) { driverPath_ = std::move(path); }
  const std::string& DLLPath() const { return dllPath_; }
  void SetDLLPath(std::string path) { dllPath_ = std::move(path); }
  // The driver's service, named in every call on it; the driver file it registers is this name
  // and ".SYS" in DriverPath.
  static constexpr const char* kDefaultServiceName = "PortIO";
  const std::string& ServiceName() const { return serviceName_; }
  void SetServiceName(std::string name) { serviceName_ = std::move(name); }
  bool ActiveHW() const { return activeHW_; }
  // Stored with the form and nothing else: no operation reads it.
  bool HardAccess() const { return hardAccess_; }
  void SetHardAccess(bool hardAccess) { hardAccess_ = hardAccess; }
  // The text of the most recent failed driver step; never cleared.
  const std::string& LastError() const { return lastError_; }

  // Told what failed and why: a driver step (its LastError text, with the service's name), or
  // the library (the loader's reason, or the exports it lacks), which LastError never holds.
  std::function<void(const std::string& reason)> OnFailure;

  // The driver steps that ActivateDriver and DeactivateDriver are made of, open so that each
  // can be driven and checked on its own. Every one but ReleaseSCM returns its success and, on
  // failure, replaces LastError with "<step>: Error #<code>".
  bool ConnectSCM();
  void ReleaseSCM();
  bool DriverInstall();
  bool DriverStart();
  bool DriverStop();
  bool DriverRemove();

  bool IsNT() const { return isNT_; }
  bool DriverWasInstalled() const { return driverWasInstalled_; }
  bool DriverWasRunning() const { return driverWasRunning_; }

 private:
  static std::string DriverPathOfSystem(SystemApi& system);
  bool Fail(const char* step, uint32_t code);
  ScHandle OpenDriverService(uint32_t access);
  bool StartStoppedService();
  std::string LibraryName() const;
  bool LoadAndBindLibrary();
  bool BindExports();
  void Tell(const std::string& reason) const;
  void RollBack();
  void ForgetLibrary();

  SystemApi& system_;
  bool activeHW_ = false;
  bool hardAccess_ = true;
  bool isNT_ = false;
  ModuleHandle libraryHandle_ = nullptr;
  ScHandle scmHandle_ = nullptr;
  std::string driverPath_;
  std::string dllPath_;
  std::string serviceName_ = kDefaultServiceName;
  std::string lastError_;
  bool driverWasInstalled_ = false;
  bool driverWasRunning_ = false;
  std::array<void*, kPortIOExportCount> entryPoints_ = {};
  bool describeLookedUp_ = false;
  void* describePort_ = nullptr;
  bool listLookedUp_ = false;
  void* listPorts_ = nullptr;
  bool lineStateLookedUp_ = false;
  void* pttLineState_ = nullptr;
};
