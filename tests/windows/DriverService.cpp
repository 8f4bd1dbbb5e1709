/*
 * Manages the tests' driver service directly through the Windows service control manager.
 * DriverService opens the manager once with full access and keeps that handle for its lifetime;
 * each operation opens the service by kName through ScopedService, which closes it on scope exit.
 * State reports nullopt once the service is gone, and WaitFor polls State, so Start and Remove can
 * wait until the service is running or deleted. InstalledDriverFile copies a built driver into the
 * system driver folder and deletes it on destruction.
 */
#include "tests/windows/DriverService.h"

#include <stdexcept>

namespace {

std::runtime_error Failure(const std::string& what) {
  return std::runtime_error(what + " failed with error " + std::to_string(::GetLastError()));
}

void ThrowUnlessPermitted(const std::string& what, const std::string& needed) {
  // Only access denied becomes MissingRights, which the fixture turns into a skip; any other code
  // becomes a plain runtime_error.
  if (::GetLastError() == ERROR_ACCESS_DENIED) {
    throw MissingRights(what + " was refused: needs " + needed + " (run as an administrator)");
  }
  throw Failure(what);
}

// A service handle closed at the end of the scope.
class ScopedService {
 public:
  // A failed OpenServiceA leaves handle_ null; callers check Get() and read GetLastError straight
  // away.
  ScopedService(SC_HANDLE manager, DWORD access)
      : handle_(::OpenServiceA(manager, DriverService::kName, access)) {}
  ~ScopedService() {
    if (handle_ != nullptr) ::CloseServiceHandle(handle_);
  }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

  SC_HANDLE Get() const { return handle_; }

 private:
  SC_HANDLE handle_;
};

}  // namespace

DriverService::DriverService()
    : manager_(::OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)) {
  if (manager_ == nullptr) ThrowUnlessPermitted("OpenSCManagerA", "the right to manage services");
}

DriverService::~DriverService() { ::CloseServiceHandle(manager_); }

std::optional<DWORD> DriverService::State() const {
  const ScopedService service(manager_, SERVICE_QUERY_STATUS);
  if (service.Get() == nullptr) {
    // A missing service is a state rather than an error.
    if (::GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST) return std::nullopt;
    throw Failure("OpenServiceA");
  }
  SERVICE_STATUS status{};
  if (!::QueryServiceStatus(service.Get(), &status)) {
    // A service marked for deletion may already be beyond querying.
    if (::GetLastError() == ERROR_SERVICE_MARKED_FOR_DELETE) return std::nullopt;
    throw Failure("QueryServiceStatus");
  }
  return status.dwCurrentState;
}

bool DriverService::WaitFor(std::optional<DWORD> state, DWORD timeoutMs) const {
  // State is checked before the deadline, so even a zero timeout looks once; with 5000 ms from
  // tick 1000, polling every 20 ms stops at tick 6000.
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  for (;;) {
    // Comparing optionals lets WaitFor(nullopt) wait for deletion and a DWORD wait for that state;
    // a throwing State ends the wait.
    if (State() == state) return true;
    if (::GetTickCount64() >= deadline) return false;
    ::Sleep(20);
  }
}

void DriverService::Create(const std::string& driverFile) const {
  const SC_HANDLE service =
      ::CreateServiceA(manager_, kName, "Port I/O Driver", SERVICE_ALL_ACCESS,
                       SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                       driverFile.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
  if (service == nullptr) throw Failure("CreateServiceA");
  ::CloseServiceHandle(service);
}

void DriverService::Start() const {
  const ScopedService service(manager_, SERVICE_START);
  // A null handle and a refused start are both reported as StartServiceA, with the error code of
  // whichever call failed.
  if (service.Get() == nullptr || !::StartServiceA(service.Get(), 0, nullptr)) {
    throw Failure("StartServiceA");
  }
  // StartServiceA can return while the driver is still starting, so the call waits for the running
  // state.
  if (!WaitFor(SERVICE_RUNNING)) throw std::runtime_error(std::string(kName) + " did not start");
}

void DriverService::Remove() const {
  if (!State().has_value()) return;
  {
    const ScopedService service(manager_, SERVICE_STOP | DELETE | SERVICE_QUERY_STATUS);
    if (service.Get() == nullptr) throw Failure("OpenServiceA");
    SERVICE_STATUS status{};
    ::ControlService(service.Get(), SERVICE_CONTROL_STOP, &status);
    if (!WaitFor(SERVICE_STOPPED)) throw std::runtime_error(std::string(kName) + " did not stop");
    // A service already marked for deletion counts as deleted.
    if (!::DeleteService(service.Get()) && ::GetLastError() != ERROR_SERVICE_MARKED_FOR_DELETE) {
      throw Failure("DeleteService");
    }
  }
  // The handle was closed at the end of the block first, since the manager only deletes a service
  // once all its handles are closed.
  if (!WaitFor(std::nullopt)) {
    throw std::runtime_error(std::string(kName) + " was not deleted");
  }
}

InstalledDriverFile::InstalledDriverFile(const std::string& builtDriver) {
  char system[MAX_PATH];
  const UINT length = ::GetSystemDirectoryA(system, MAX_PATH);
  // GetSystemDirectoryA returns the size it needs when the buffer is too small, so a length of
  // MAX_PATH or more means it did not fit.
  if (length == 0 || length >= MAX_PATH) throw Failure("GetSystemDirectoryA");
  // E.g. C:\Windows\system32 gives C:\Windows\system32\DRIVERS\TalmonaPortIOTest.SYS.
  path_ = std::string(system, length) + "\\DRIVERS\\" + kTestServiceName + ".SYS";
  // With FALSE, a file already at that path is overwritten.
  if (!::CopyFileA(builtDriver.c_str(), path_.c_str(), FALSE)) {
    ThrowUnlessPermitted("CopyFileA " + builtDriver + " to " + path_,
                         "the right to write the system's driver folder");
  }
}

InstalledDriverFile::~InstalledDriverFile() { ::DeleteFileA(path_.c_str()); }
