// The port component against Wine's real service manager, with the real port I/O DLL (simulated
// ports, traced) and a real kernel driver of our own, under a service name of the tests' own, so
// that a machine's own "PortIO" is never touched. Every test starts and ends with no such
// service, whatever an earlier, crashed run left. Without an administrator's rights the tests
// skip, saying so.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <regex>
#include <string>

#include "keying/KeyedLineGuard.h"
#include "portio/TPortIO.h"
#include "tests/support/TempFolder.h"
#include "tests/windows/DriverService.h"

namespace {

class ServiceLifeTest : public testing::Test {
 protected:
  void SetUp() override {
    try {
      service.emplace();
      driver.emplace(PORTIO_DRIVER_FILE);
    } catch (const MissingRights& missing) {
      GTEST_SKIP() << missing.what();
    }
    service->Remove();
    ASSERT_EQ(::_putenv_s("TALMONA_PORTIO_TRACE", tracePath.c_str()), 0);
  }

  void TearDown() override {
    if (service) service->Remove();
    ::_putenv_s("TALMONA_PORTIO_TRACE", "");
  }

  // A component as the main window makes one, loading the DLL from the given folder, with the
  // tests' service.
  TPortIO& Component(const std::string& dllFolder = PORTIO_DLL_DIR) {
    port.emplace(nullptr);
    port->SetDLLPath(dllFolder);
    port->SetServiceName(DriverService::kName);
    return *port;
  }

  std::optional<DriverService> service;
  std::optional<InstalledDriverFile> driver;
  TempFolder folder;
  const std::string tracePath = folder.Path() + "ptt.trace";
  std::optional<TPortIO> port;
};

// --- What activation finds, and what deactivation leaves ----------------------------------

enum class Found { Absent, Stopped, Running };

struct FoundRow {
  const char* name;
  Found found;
  bool wasInstalled;
  bool wasRunning;
  std::optional<DWORD> afterDeactivation;
};

void PrintTo(const FoundRow& row, std::ostream* out) { *out << row.name; }

class ServiceFoundTest : public ServiceLifeTest, public testing::WithParamInterface<FoundRow> {};

TEST_P(ServiceFoundTest, DeactivationLeavesTheServiceAsActivationFoundIt) {
  const FoundRow& row = GetParam();
  if (row.found != Found::Absent) service->Create(driver->Path());
  if (row.found == Found::Running) service->Start();

  TPortIO& component = Component();
  ASSERT_TRUE(component.IsNT());
  component.ActivateDriver();
  ASSERT_TRUE(component.ActiveHW()) << component.LastError();
  EXPECT_EQ(component.DriverWasInstalled(), row.wasInstalled);
  EXPECT_EQ(component.DriverWasRunning(), row.wasRunning);
  EXPECT_TRUE(service->WaitFor(SERVICE_RUNNING)) << "the driver did not start";

  // The PTT bit of LPT1's control register, through the DLL's simulated port.
  EXPECT_EQ(component.ReadPortByte(0x37A), 0xCB);
  component.WritePortByte(0x37A, 0xCF);
  EXPECT_EQ(component.ReadPortByte(0x37A), 0xCF);

  component.DeactivateDriver();
  EXPECT_FALSE(component.ActiveHW());
  EXPECT_EQ(component.LastError(), "");
  EXPECT_TRUE(service->WaitFor(row.afterDeactivation));
  EXPECT_NE(folder.ReadFile("ptt.trace").find(" W 0x037A 0xCF\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Rows, ServiceFoundTest,
                         testing::Values(FoundRow{"AbsentIsCreatedStartedStoppedAndDeleted",
                                                  Found::Absent, false, false, std::nullopt},
                                         FoundRow{"StoppedIsStartedAndStoppedButKept",
                                                  Found::Stopped, true, false, SERVICE_STOPPED},
                                         FoundRow{"RunningIsLeftRunning", Found::Running, true,
                                                  true, SERVICE_RUNNING}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Refusals ----------------------------------------------------------------------------

TEST_F(ServiceLifeTest, AStartRefusedForAMissingDriverFileIsReportedAndTheServiceDeleted) {
  TPortIO& component = Component();
  TempFolder noDriverHere;
  component.SetDriverPath(noDriverHere.Path().substr(0, noDriverHere.Path().size() - 1));
  component.ActivateDriver();
  // The code is the system's own (Wine gives ERROR_DLL_INIT_FAILED); kept in the XML report.
  RecordProperty("LastError", component.LastError());
  EXPECT_FALSE(component.ActiveHW());
  EXPECT_TRUE(std::regex_match(component.LastError(), std::regex("DriverStart: Error #[0-9]+")))
      << component.LastError();
  EXPECT_NE(component.LastError(), "DriverStart: Error #0");
  EXPECT_TRUE(service->WaitFor(std::nullopt));
  EXPECT_THROW(component.ReadPortByte(0x37A), EPortIOError);
}

struct LibraryRow {
  const char* name;
  const char* folder;
};

void PrintTo(const LibraryRow& row, std::ostream* out) { *out << row.name; }

class LibraryFailureTest : public ServiceLifeTest,
                           public testing::WithParamInterface<LibraryRow> {};

TEST_P(LibraryFailureTest, ALibraryThatCannotBeBoundRollsTheServiceBackWithoutText) {
  TPortIO& component = Component(GetParam().folder);
  component.ActivateDriver();
  EXPECT_FALSE(component.ActiveHW());
  EXPECT_EQ(component.LastError(), "");
  EXPECT_TRUE(service->WaitFor(std::nullopt)) << "the service this activation made is still there";
  EXPECT_THROW(component.WritePortByte(0x37A, 0x04), EPortIOError);
}

INSTANTIATE_TEST_SUITE_P(Rows, LibraryFailureTest,
                         testing::Values(LibraryRow{"Missing", PORTIO_DLL_DIR "/absent"},
                                         LibraryRow{"LackingAnExport", FAKE_PORTIO_MISSING_DIR}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Asked to end while a message plays ------------------------------------------------------

struct ComponentPort : PortAccess {
  explicit ComponentPort(TPortIO& component) : component(component) {}
  uint8_t ReadPortByte(uint16_t port) override { return component.ReadPortByte(port); }
  void WritePortByte(uint16_t port, uint8_t value) override {
    component.WritePortByte(port, value);
  }
  TPortIO& component;
};

// The process then ends at once from the watcher's thread, skipping the windows' destruction:
// the line is dropped and the component deactivated on the way, so the service this run
// created is stopped and gone once the process has ended, and a later run does not find it.
TEST_F(ServiceLifeTest, AQuickExitWhileKeyedStillRemovesTheServiceThisRunCreated) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The death test's process runs the test afresh, with a folder of its own: it traces into
  // this one's, named in the environment it inherits.
  const char* inherited = std::getenv("TALMONA_QUICK_EXIT_TRACE");
  if (inherited == nullptr || *inherited == '\0') {
    ASSERT_EQ(::_putenv_s("TALMONA_QUICK_EXIT_TRACE", tracePath.c_str()), 0);
  }
  const auto keyThenEnd = [this] {
    ::_putenv_s("TALMONA_PORTIO_TRACE", std::getenv("TALMONA_QUICK_EXIT_TRACE"));
    TPortIO& component = Component();
    component.ActivateDriver();
    if (!component.ActiveHW() || component.DriverWasInstalled()) std::_Exit(1);
    ComponentPort port(component);
    KeyedLineGuard line(port);
    line.KeyUp(0x37A);
    line.BeginSequence();
    line.DropLineAndExit(128 + 5, [&] { component.DeactivateDriver(); });
  };
  EXPECT_EXIT(keyThenEnd(), testing::ExitedWithCode(128 + 5), "");
  ::_putenv_s("TALMONA_QUICK_EXIT_TRACE", "");
  EXPECT_TRUE(service->WaitFor(std::nullopt)) << "the service outlived the program";
  const std::string trace = folder.ReadFile("ptt.trace");
  EXPECT_TRUE(trace.ends_with(" W 0x037A 0xCB\n")) << trace;
}

}  // namespace
