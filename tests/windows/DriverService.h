#pragma once

#include <windows.h>

#include <optional>
#include <stdexcept>
#include <string>

// The tests' own driver service, never the machine's "PortIO": they create and delete it at
// will.
inline constexpr const char* kTestServiceName = "TalmonaPortIOTest";

// What a test cannot do without an administrator's rights; the test skips with the reason.
class MissingRights : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The tests' driver service as the windows tests see it: straight through the service manager,
// not through the component's own layer, so that what the component did is checked
// independently.
class DriverService {
 public:
  static constexpr const char* kName = kTestServiceName;

  // Raises MissingRights when the service manager refuses full access.
  DriverService();
  ~DriverService();
  DriverService(const DriverService&) = delete;
  DriverService& operator=(const DriverService&) = delete;

  // The current state; nullopt while there is no such service.
  std::optional<DWORD> State() const;
  // Waits up to timeoutMs for the state (nullopt: the service gone); true once it is reached.
  bool WaitFor(std::optional<DWORD> state, DWORD timeoutMs = 5000) const;

  // Registers the service as the component would, for the given driver file, stopped.
  void Create(const std::string& driverFile) const;
  void Start() const;
  // Stops (if running) and deletes the service, whatever a crashed run left it in.
  void Remove() const;

 private:
  SC_HANDLE manager_;
};

// Installs a driver file where the component registers it: the system folder's DRIVERS
// subfolder, named after the tests' service. Removed again on destruction.
class InstalledDriverFile {
 public:
  // Raises MissingRights when the folder may not be written.
  explicit InstalledDriverFile(const std::string& builtDriver);
  ~InstalledDriverFile();
  InstalledDriverFile(const InstalledDriverFile&) = delete;
  InstalledDriverFile& operator=(const InstalledDriverFile&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};
