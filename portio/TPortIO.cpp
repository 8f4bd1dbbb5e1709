#include "portio/TPortIO.h"

#include <algorithm>
#include <utility>

#include "platform/system/SystemConstants.h"
#include "portio/PortIONames.h"
#include "portio/ServiceHandle.h"

namespace {

constexpr const char* kDisplayName = "Port I/O Driver";
constexpr const char* kLoadOrderGroup = "PortIO miniport drivers";
constexpr const char* kDriverFileExtension = ".SYS";
constexpr const char* kDriversFolderName = "DRIVERS";

constexpr const char* kNotActiveText = "Port I/O driver is not active";

// Room for the longest route the library describes, with the reasons of every way it tried.
constexpr size_t kRouteTextSize = 1024;
// Room for the one line that says why a PTT line is not as the last write asked.
constexpr size_t kLineStateTextSize = 512;

// Connect, create services, enumerate them and query the database lock.
constexpr uint32_t kScmAccess = kScManagerConnect | kScManagerCreateService |
                                kScManagerEnumerateService | kScManagerQueryLockStatus;
// What a user who may not create services is still granted; enough when the service exists.
constexpr uint32_t kScmAccessWithoutCreate = kScmAccess & ~kScManagerCreateService;
static_assert(kScmAccess == 0x17 && kScmAccessWithoutCreate == 0x15);

// The rights the new service's handle is asked for; it is closed at once.
constexpr uint32_t kCreatedServiceAccess =
    kDelete | kServiceStop | kServiceStart | kServiceQueryStatus;
static_assert(kCreatedServiceAccess == 0x10034);
constexpr uint32_t kStopAccess = kServiceStop | kServiceQueryStatus;

// A service that is starting, stopping, pausing or paused cannot be brought to a known state
// without waiting, which the component does not do; all 32 bits set marks that failure.
constexpr uint32_t kServiceNotStartableCode = 0xFFFFFFFF;

template <class Function>
Function EntryPoint(const std::array<void*, kPortIOExportCount>& entryPoints, PortIOExport which) {
  return reinterpret_cast<Function>(entryPoints[static_cast<size_t>(which)]);
}

}  // namespace

TPortIO::TPortIO(TComponent* owner, SystemApi& system) : TComponent(owner), system_(system) {
  // A failed call leaves the platform at 0, which is not NT.
  OSVersionInfo version;
  version.size = kOSVersionInfoSize;
  version.platformId = 0;
  system_.GetVersionExA(version);
  isNT_ = version.platformId == kVerPlatformWin32Nt;
  driverPath_ = DriverPathOfSystem(system_);
}

TPortIO::~TPortIO() {
  if (IsActive()) DeactivateDriver();
}

std::string TPortIO::DriverPathOfSystem(SystemApi& system) {
  char buffer[kMaxPath];
  const uint32_t length = system.GetSystemDirectoryA(buffer, kMaxPath);
  // A failed call gives 0, a directory too long for the buffer the size it would need: then
  // the driver folder is taken as relative, which matters only if the service must be created.
  const std::string systemDirectory = length < kMaxPath ? std::string(buffer, length) : "";
  return systemDirectory + std::string(kPortIOPathSeparator) + kDriversFolderName;
}

bool TPortIO::Fail(const char* step, uint32_t code) {
  lastError_ = std::string(step) + ": Error #" + std::to_string(code);
  Tell("the driver service \"" + serviceName_ + "\": " + lastError_);
  return false;
}

void TPortIO::Tell(const std::string& reason) const {
  if (OnFailure) OnFailure(reason);
}

ScHandle TPortIO::OpenDriverService(uint32_t access) {
  return system_.OpenServiceA(scmHandle_, serviceName_.c_str(), access);
}

bool TPortIO::ConnectSCM() {
  scmHandle_ = system_.OpenSCManagerA(nullptr, nullptr, kScmAccess);
  if (scmHandle_ != nullptr) return true;
  uint32_t code = system_.GetLastError();
  // Users without the right to create services may still run one that is installed.
  if (code == kErrorAccessDenied) {
    scmHandle_ = system_.OpenSCManagerA(nullptr, nullptr, kScmAccessWithoutCreate);
    if (scmHandle_ != nullptr) return true;
    code = system_.GetLastError();
  }
  return Fail("ConnectSCM", code);
}

void TPortIO::ReleaseSCM() {
  if (scmHandle_ == nullptr) return;
  system_.CloseServiceHandle(scmHandle_);
  scmHandle_ = nullptr;
}

bool TPortIO::DriverInstall() {
  driverWasInstalled_ = false;
  {
    // An existing service is used as it is configured.
    ServiceHandle existing(system_, OpenDriverService(kServiceQueryStatus));
    if (existing) {
      driverWasInstalled_ = true;
      return true;
    }
  }
  const std::string driverFile =
      driverPath_ + std::string(kPortIOPathSeparator) + serviceName_ + kDriverFileExtension;
  ServiceHandle created(
      system_, system_.CreateServiceA(scmHandle_, serviceName_.c_str(), kDisplayName,
                                      kCreatedServiceAccess, kServiceKernelDriver,
                                      kServiceDemandStart, kServiceErrorNormal, driverFile.c_str(),
                                      kLoadOrderGroup, nullptr, nullptr, nullptr, nullptr));
  if (!created) return Fail("DriverInstall", system_.GetLastError());
  return true;
}

bool TPortIO::DriverStart() {
  driverWasRunning_ = false;
  ServiceStatus status;
  {
    ServiceHandle query(system_, OpenDriverService(kServiceQueryStatus));
    if (!query) return Fail("DriverStart", system_.GetLastError());
    if (!system_.QueryServiceStatus(query.Get(), status)) {
      return Fail("DriverStart", system_.GetLastError());
    }
  }
  switch (status.currentState) {
    case kServiceRunning:
      driverWasRunning_ = true;
      return true;
    case kServiceStopped:
      return StartStoppedService();
    default:
      return Fail("DriverStart", kServiceNotStartableCode);
  }
}

bool TPortIO::StartStoppedService() {
  // A granted start request counts as success: waiting for the running state would hold up
  // the window while the driver loads.
  ServiceHandle service(system_, OpenDriverService(kServiceStart));
  if (!service) return Fail("DriverStart", system_.GetLastError());
  if (!system_.StartServiceA(service.Get(), 0, nullptr)) {
    return Fail("DriverStart", system_.GetLastError());
  }
  return true;
}

bool TPortIO::DriverStop() {
  if (driverWasRunning_) return true;
  ServiceHandle service(system_, OpenDriverService(kStopAccess));
  if (!service) return Fail("DriverStop", system_.GetLastError());
  ServiceStatus status;
  if (!system_.ControlService(service.Get(), kServiceControlStop, status)) {
    return Fail("DriverStop", system_.GetLastError());
  }
  return true;
}

bool TPortIO::DriverRemove() {
  if (driverWasInstalled_) return true;
  ServiceHandle service(system_, OpenDriverService(kDelete));
  if (!service) return Fail("DriverRemove", system_.GetLastError());
  if (!system_.DeleteService(service.Get())) return Fail("DriverRemove", system_.GetLastError());
  return true;
}

std::string TPortIO::LibraryName() const {
  // A folder ending in a separator is passed on with the separator doubled; the loader copes.
  if (dllPath_.empty()) return std::string(kPortIOLibraryFileName);
  return dllPath_ + std::string(kPortIOPathSeparator) + std::string(kPortIOLibraryFileName);
}

bool TPortIO::LoadAndBindLibrary() {
  libraryHandle_ = system_.LoadLibraryA(LibraryName().c_str());
  if (libraryHandle_ == nullptr) {
    Tell("cannot load the port I/O library " + LibraryName() + ": " + system_.LastErrorText());
    return false;
  }
  activeHW_ = BindExports();
  return activeHW_;
}

// Every export is looked up, even after one is missing, and each must be there: a library
// lacking any of them is not the one the driver belongs to.
bool TPortIO::BindExports() {
  std::string missing;
  for (size_t i = 0; i < kPortIOExportCount; ++i) {
    entryPoints_[i] = system_.GetProcAddress(libraryHandle_, kPortIOExportNames[i]);
    if (entryPoints_[i] == nullptr)
      missing += (missing.empty() ? "" : ", ") + std::string(kPortIOExportNames[i]);
  }
  if (missing.empty()) return true;
  Tell("the port I/O library " + LibraryName() + " lacks " + missing);
  return false;
}

void TPortIO::ForgetLibrary() {
  libraryHandle_ = nullptr;
  entryPoints_ = {};
  describeLookedUp_ = false;
  describePort_ = nullptr;
  listLookedUp_ = false;
  listPorts_ = nullptr;
  lineStateLookedUp_ = false;
  pttLineState_ = nullptr;
}

void TPortIO::RollBack() {
  // Each step reports its own failure; the rest run all the same.
  if (isNT_) {
    DriverStop();
    DriverRemove();
    ReleaseSCM();
  }
  if (libraryHandle_ != nullptr) {
    system_.FreeLibrary(libraryHandle_);
    ForgetLibrary();
  }
}

void TPortIO::ActivateDriver() {
  if (IsActive()) return;
  if (isNT_) {
    if (!ConnectSCM()) return;
    if (!DriverInstall()) {
      ReleaseSCM();
      return;
    }
    if (!DriverStart()) {
      DriverRemove();
      ReleaseSCM();
      return;
    }
  }
  // While active, the SCM connection stays open for the deactivation.
  if (LoadAndBindLibrary()) return;
  RollBack();
}

void TPortIO::DeactivateDriver() {
  if (!IsActive()) return;
  if (isNT_) {
    if (!DriverStop()) return;
    if (!DriverRemove()) return;
    ReleaseSCM();
  }
  if (!system_.FreeLibrary(libraryHandle_)) {
    Tell("the port I/O library " + LibraryName() +
         " cannot be unloaded: " + system_.LastErrorText());
    return;
  }
  ForgetLibrary();
  activeHW_ = false;
}

uint8_t TPortIO::ReadPortByte(uint16_t port) {
  if (!IsActive()) throw EPortIOError(kNotActiveText);
  return EntryPoint<PioReadPortUcharFn>(entryPoints_, PortIOExport::PioReadPortUchar)(port);
}

void TPortIO::WritePortByte(uint16_t port, uint8_t value) {
  if (!IsActive()) throw EPortIOError(kNotActiveText);
  EntryPoint<PioWritePortUcharFn>(entryPoints_, PortIOExport::PioWritePortUchar)(port, value);
}

std::optional<PortRouteInfo> TPortIO::DescribePort(uint16_t port) {
  if (!IsActive()) throw EPortIOError(kNotActiveText);
  if (!describeLookedUp_) {
    describePort_ = system_.GetProcAddress(libraryHandle_, kPioDescribePortName);
    describeLookedUp_ = true;
  }
  if (describePort_ == nullptr) return std::nullopt;
  char text[kRouteTextSize] = {};
  const int32_t route = reinterpret_cast<PioDescribePortFn>(describePort_)(port, text, sizeof text);
  return PortRouteInfo{(route & kPioDescribesAnswer) != 0, text,
                       (route & kPioDescribesPttOnlyRoute) != 0};
}

std::optional<std::vector<uint16_t>> TPortIO::ListPorts() {
  if (!IsActive()) throw EPortIOError(kNotActiveText);
  if (!listLookedUp_) {
    listPorts_ = system_.GetProcAddress(libraryHandle_, kPioListPortsName);
    listLookedUp_ = true;
  }
  if (listPorts_ == nullptr) return std::nullopt;
  const auto list = reinterpret_cast<PioListPortsFn>(listPorts_);
  std::vector<uint16_t> bases(list(nullptr, 0));
  const uint32_t written = list(bases.data(), static_cast<uint32_t>(bases.size()));
  bases.resize(std::min<size_t>(bases.size(), written));
  return bases;
}

std::optional<PttLineState> TPortIO::ReadPttLine(uint16_t port) {
  if (!IsActive()) throw EPortIOError(kNotActiveText);
  if (!lineStateLookedUp_) {
    pttLineState_ = system_.GetProcAddress(libraryHandle_, kPioPttLineStateName);
    lineStateLookedUp_ = true;
  }
  if (pttLineState_ == nullptr) return std::nullopt;
  char text[kLineStateTextSize] = {};
  const int32_t state = reinterpret_cast<PioPttLineStateFn>(pttLineState_)(port, text, sizeof text);
  text[sizeof text - 1] = '\0';
  const PttLineState::Line line = state == kPioLineDown    ? PttLineState::Line::Down
                                  : state == kPioLineKeyed ? PttLineState::Line::Keyed
                                                           : PttLineState::Line::MayBeKeyed;
  return PttLineState{line, text};
}
