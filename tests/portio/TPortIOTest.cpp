/*
 * Drives TPortIO against ScriptedSystemApi, which records each system call as text, fails a named
 * call with a scripted error code, and models the driver service, the SCM connection, open service
 * handles, the loaded library and port values. Each test builds an instance through the fixture,
 * scripts failures or a service state, activates or deactivates, and then compares the recorded
 * transcript with sequences from PortIOCalls.h. It then checks what the instance reports and that
 * nothing is left open. Table-driven suites cover the service's starting state, each failing step
 * with its rollback, what the failure callback is told, and how the library path is formed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "portio/TPortIO.h"
#include "tests/portio/PortIOCalls.h"
#include "tests/support/ScriptedSystemApi.h"

using namespace portio_calls;

namespace {

using Failures = std::vector<std::pair<std::string, uint32_t>>;

class PortIOTest : public testing::Test {
 protected:
  // Every instance sees kSystemDirectory as its system directory unless a test overrides it, so
  // kDefaultDriverPath is the expected driver path.
  PortIOTest() { system.systemDirectory = kSystemDirectory; }

  // A new instance, with the calls of its construction forgotten.
  TPortIO& Create() {
    // The new instance is built before the previous one is released, so construction calls and any
    // calls from destroying an earlier instance are both recorded, and the clear below wipes them
    // all. Tests then start from an empty transcript.
    portIO = std::make_unique<TPortIO>(nullptr, system);
    system.calls.clear();
    return *portIO;
  }

  // Each pair names a call, either bare or with its recorded arguments, and the error code it
  // fails with from then on.
  void Script(const Failures& failures) {
    for (const auto& [call, code] : failures) system.Fail(call, code);
  }

  // Nothing is left open that the component no longer accounts for.
  void ExpectNothingHeldOpen() {
    // Called after deactivation or a failed activation: an open SCM connection, a service handle
    // or a loaded library here means a step was not undone.
    EXPECT_FALSE(system.ScmOpen());
    EXPECT_EQ(system.OpenServiceHandles(), 0);
    EXPECT_FALSE(system.LibraryLoaded());
  }

  ScriptedSystemApi system;
  std::unique_ptr<TPortIO> portIO;
};

// --- Construction -------------------------------------------------------------------------

TEST_F(PortIOTest, ConstructionAsksForTheVersionAndTheSystemDirectoryOnly) {
  // Built directly rather than through Create, so the construction calls stay in the transcript.
  portIO = std::make_unique<TPortIO>(nullptr, system);
  EXPECT_EQ(system.calls, kConstruct);
  EXPECT_TRUE(portIO->IsNT());
  EXPECT_EQ(portIO->DriverPath(), kDefaultDriverPath);
  EXPECT_EQ(portIO->DLLPath(), "");
  EXPECT_FALSE(portIO->ActiveHW());
  EXPECT_TRUE(portIO->HardAccess());
  EXPECT_EQ(portIO->LastError(), "");
}

// One platform case: the id the scripted version call reports, whether that call fails instead,
// and whether the instance should count as NT.
struct PlatformRow {
  const char* name;
  uint32_t platformId;
  bool versionCallFails;
  bool isNT;
};

class PortIOPlatformTest : public PortIOTest, public testing::WithParamInterface<PlatformRow> {};

TEST_P(PortIOPlatformTest, OnlyTheNtPlatformCountsAsNt) {
  system.platformId = GetParam().platformId;
  // With the version call failing, the NT id set just above never reaches the instance.
  if (GetParam().versionCallFails) system.Fail("GetVersionExA", kErrorCallNotImplemented);
  EXPECT_EQ(Create().IsNT(), GetParam().isNT);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PortIOPlatformTest,
    testing::Values(PlatformRow{"Nt", kVerPlatformWin32Nt, false, true},
                    PlatformRow{"Windows9x", kVerPlatformWin32Windows, false, false},
                    PlatformRow{"Win32s", kVerPlatformWin32s, false, false},
                    // The record is not written, so it keeps the 0 set
                    // before the call even where the machine is NT.
                    PlatformRow{"VersionCallFails", kVerPlatformWin32Nt, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PortIOTest, DriverPathIsRelativeWhenTheSystemDirectoryIsUnavailable) {
  const std::string drivers = InFolder("", "DRIVERS");
  // With no system directory, the driver path is an empty folder joined to DRIVERS, which leaves
  // it relative.
  system.Fail("GetSystemDirectoryA", kErrorCallNotImplemented);
  EXPECT_EQ(Create().DriverPath(), drivers);

  system.Heal("GetSystemDirectoryA");
  // A directory of exactly kMaxPath characters is also treated as unavailable, while one of
  // kMaxPath - 1 characters is used, so the limit is strict.
  system.systemDirectory = std::string(kMaxPath, 'x');
  EXPECT_EQ(Create().DriverPath(), drivers);

  system.systemDirectory = std::string(kMaxPath - 1, 'x');
  EXPECT_EQ(Create().DriverPath(), InFolder(system.systemDirectory, "DRIVERS"));
}

// --- Activation and deactivation by the state of the service --------------------------------

struct ServiceRow {
  const char* name;
  // std::nullopt means no service is installed; otherwise it is the state the scripted query
  // reports.
  std::optional<uint32_t> service;
  Calls activation;
  bool wasInstalled;
  bool wasRunning;
  Calls deactivation;
};

void PrintTo(const ServiceRow& row, std::ostream* out) { *out << row.name; }

class PortIOServiceTest : public PortIOTest, public testing::WithParamInterface<ServiceRow> {};

// The installed and running flags record what activation found before it changed anything, and
// deactivation undoes only what activation itself did.
TEST_P(PortIOServiceTest, DeactivationUndoesExactlyWhatActivationDid) {
  const ServiceRow& row = GetParam();
  system.serviceState = row.service;
  TPortIO& port = Create();

  port.ActivateDriver();
  EXPECT_EQ(system.TakeCalls(), row.activation);
  EXPECT_TRUE(port.ActiveHW());
  EXPECT_EQ(port.DriverWasInstalled(), row.wasInstalled);
  EXPECT_EQ(port.DriverWasRunning(), row.wasRunning);
  // The SCM connection stays open while active; no service handle does.
  EXPECT_TRUE(system.ScmOpen());
  EXPECT_EQ(system.OpenServiceHandles(), 0);

  port.DeactivateDriver();
  EXPECT_EQ(system.TakeCalls(), row.deactivation);
  EXPECT_FALSE(port.ActiveHW());
  // The service ends as it was found: absent again, stopped again, or still running.
  EXPECT_EQ(system.serviceState, row.service);
  EXPECT_EQ(port.LastError(), "");
  ExpectNothingHeldOpen();
}

// Absent is created, started, then stopped and deleted; Stopped is only started and stopped again;
// Running is neither started nor stopped, so deactivation only closes the SCM and frees the
// library.
INSTANTIATE_TEST_SUITE_P(
    Rows, PortIOServiceTest,
    testing::Values(ServiceRow{"Absent", std::nullopt,
                               Then({kConnect, InstallCreating(), kQuery, kStart, Load(), Bind()}),
                               false, false, Then({kStop, kRemove, kCloseScm, kFree})},
                    ServiceRow{"Stopped", kServiceStopped,
                               Then({kConnect, kInstallFound, kQuery, kStart, Load(), Bind()}),
                               true, false, Then({kStop, kCloseScm, kFree})},
                    ServiceRow{"Running", kServiceRunning,
                               Then({kConnect, kInstallFound, kQuery, Load(), Bind()}), true, true,
                               Then({kCloseScm, kFree})}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnstartableRow {
  const char* name;
  uint32_t state;
};

class PortIOUnstartableTest : public PortIOTest,
                              public testing::WithParamInterface<UnstartableRow> {};

TEST_P(PortIOUnstartableTest, ServiceBetweenStatesFailsTheStartAndIsLeftAlone) {
  system.serviceState = GetParam().state;
  TPortIO& port = Create();
  port.ActivateDriver();
  // No start is tried and no GetLastError call is made, so the code in the error text does not
  // come from the system. The SCM is closed, and the service keeps its transitional state.
  EXPECT_EQ(system.calls, Then({kConnect, kInstallFound, kQuery, kCloseScm}));
  EXPECT_EQ(port.LastError(), "DriverStart: Error #4294967295");
  EXPECT_FALSE(port.ActiveHW());
  EXPECT_EQ(system.serviceState, GetParam().state);
  ExpectNothingHeldOpen();
}

// Each state other than stopped or running makes activation give up after the status query.
INSTANTIATE_TEST_SUITE_P(Rows, PortIOUnstartableTest,
                         testing::Values(UnstartableRow{"StartPending", kServiceStartPending},
                                         UnstartableRow{"StopPending", kServiceStopPending},
                                         UnstartableRow{"ContinuePending", kServiceContinuePending},
                                         UnstartableRow{"PausePending", kServicePausePending},
                                         UnstartableRow{"Paused", kServicePaused}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Failed activations --------------------------------------------------------------------

struct FailureRow {
  const char* name;
  std::optional<uint32_t> service;
  // Failures scripted before construction; the failing call can be named bare or with its
  // arguments.
  Failures failures;
  Calls calls;
  std::string lastError;
  // The service's state after rollback; std::nullopt means not installed.
  std::optional<uint32_t> serviceAfter;
};

void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.name; }

class PortIOFailureTest : public PortIOTest, public testing::WithParamInterface<FailureRow> {};

// Each row expects the whole transcript, so a rollback step that is missing, extra or out of order
// fails the row.
TEST_P(PortIOFailureTest, FailedActivationRollsBackAndSaysWhichStepFailed) {
  const FailureRow& row = GetParam();
  system.serviceState = row.service;
  Script(row.failures);
  TPortIO& port = Create();

  port.ActivateDriver();
  EXPECT_EQ(system.calls, row.calls);
  EXPECT_EQ(port.LastError(), row.lastError);
  EXPECT_FALSE(port.ActiveHW());
  EXPECT_EQ(system.serviceState, row.serviceAfter);
  ExpectNothingHeldOpen();
}

// Opening the service for the start fails, so there is no handle to close: GetLastError follows
// directly, with no CloseServiceHandle.
const Calls kStartOpenRefused = {"OpenServiceA(PortIO, access=0x10)", "GetLastError()"};
// GetLastError comes right after the failing call and before the handle is closed.
const Calls kStartRefused = {"OpenServiceA(PortIO, access=0x10)",
                             "StartServiceA(argc=0, argv=null)", "GetLastError()",
                             "CloseServiceHandle(service)"};
const Calls kQueryRefused = {"OpenServiceA(PortIO, access=0x4)", "QueryServiceStatus()",
                             "GetLastError()", "CloseServiceHandle(service)"};
const Calls kRemoveRefused = {"OpenServiceA(PortIO, access=0x10000)", "DeleteService()",
                              "GetLastError()", "CloseServiceHandle(service)"};
const Calls kStopRefused = {"OpenServiceA(PortIO, access=0x24)", "ControlService(control=1)",
                            "GetLastError()", "CloseServiceHandle(service)"};

// Only access denied on the first SCM open leads to a second attempt with the smaller 0x15 mask;
// any other code, such as 1722 here, ends activation after one attempt.
INSTANTIATE_TEST_SUITE_P(
    Rows, PortIOFailureTest,
    testing::Values(
        FailureRow{"ScmRefusedIsNotRetried",
                   std::nullopt,
                   {{"OpenSCManagerA", 1722}},
                   {"OpenSCManagerA(access=0x17)", "GetLastError()"},
                   "ConnectSCM: Error #1722",
                   std::nullopt},
        FailureRow{"ScmAccessDeniedIsRetriedOnceWithoutCreateRight",
                   std::nullopt,
                   {{"OpenSCManagerA", kErrorAccessDenied}},
                   {"OpenSCManagerA(access=0x17)", "GetLastError()", "OpenSCManagerA(access=0x15)",
                    "GetLastError()"},
                   "ConnectSCM: Error #5",
                   std::nullopt},
        FailureRow{"ScmRetryGivesTheCodeOfTheLastAttempt",
                   std::nullopt,
                   {{"OpenSCManagerA(access=0x17)", kErrorAccessDenied},
                    {"OpenSCManagerA(access=0x15)", 1722}},
                   {"OpenSCManagerA(access=0x17)", "GetLastError()", "OpenSCManagerA(access=0x15)",
                    "GetLastError()"},
                   "ConnectSCM: Error #1722",
                   std::nullopt},
        FailureRow{
            "CreateRefused",
            std::nullopt,
            {{"CreateServiceA", kErrorAccessDenied}},
            Then({kConnect,
                  {"OpenServiceA(PortIO, access=0x4)", InstallCreating()[1], "GetLastError()"},
                  kCloseScm}),
            "DriverInstall: Error #5",
            std::nullopt},
        FailureRow{"StatusUnreadable",
                   kServiceStopped,
                   {{"QueryServiceStatus", kErrorAccessDenied}},
                   Then({kConnect, kInstallFound, kQueryRefused, kCloseScm}),
                   "DriverStart: Error #5",
                   kServiceStopped},
        FailureRow{"StatusUnreadableOnCreatedServiceDeletesIt",
                   std::nullopt,
                   {{"QueryServiceStatus", kErrorAccessDenied}},
                   Then({kConnect, InstallCreating(), kQueryRefused, kRemove, kCloseScm}),
                   "DriverStart: Error #5",
                   std::nullopt},
        FailureRow{"StartOpenRefused",
                   kServiceStopped,
                   {{"OpenServiceA(PortIO, access=0x10)", kErrorAccessDenied}},
                   Then({kConnect, kInstallFound, kQuery, kStartOpenRefused, kCloseScm}),
                   "DriverStart: Error #5",
                   kServiceStopped},
        FailureRow{"StartRefusedOnStoppedServiceKeepsIt",
                   kServiceStopped,
                   {{"StartServiceA", 1058}},
                   Then({kConnect, kInstallFound, kQuery, kStartRefused, kCloseScm}),
                   "DriverStart: Error #1058",
                   kServiceStopped},
        FailureRow{"StartRefusedOnCreatedServiceDeletesIt",
                   std::nullopt,
                   {{"StartServiceA", 2}},
                   Then({kConnect, InstallCreating(), kQuery, kStartRefused, kRemove, kCloseScm}),
                   "DriverStart: Error #2",
                   std::nullopt},
        FailureRow{
            "RollbackRemoveRefusedLeavesItsText",
            std::nullopt,
            {{"StartServiceA", 2}, {"DeleteService", 1072}},
            Then({kConnect, InstallCreating(), kQuery, kStartRefused, kRemoveRefused, kCloseScm}),
            "DriverRemove: Error #1072",
            kServiceStopped},
        FailureRow{
            "LibraryMissingOnCreatedService",
            std::nullopt,
            {{"LoadLibraryA", kErrorModNotFound}},
            Then({kConnect, InstallCreating(), kQuery, kStart, Load(), kStop, kRemove, kCloseScm}),
            "",
            std::nullopt},
        FailureRow{"LibraryMissingOnStoppedService",
                   kServiceStopped,
                   {{"LoadLibraryA", kErrorModNotFound}},
                   Then({kConnect, kInstallFound, kQuery, kStart, Load(), kStop, kCloseScm}),
                   "",
                   kServiceStopped},
        FailureRow{"LibraryMissingOnRunningService",
                   kServiceRunning,
                   {{"LoadLibraryA", kErrorModNotFound}},
                   Then({kConnect, kInstallFound, kQuery, Load(), kCloseScm}),
                   "",
                   kServiceRunning},
        FailureRow{"RollbackStopRefusedStillRemoves",
                   std::nullopt,
                   {{"LoadLibraryA", kErrorModNotFound}, {"ControlService", 1061}},
                   Then({kConnect, InstallCreating(), kQuery, kStart, Load(), kStopRefused, kRemove,
                         kCloseScm}),
                   "DriverStop: Error #1061",
                   std::nullopt},
        // Every export is looked up even after one is missing, and the library is freed.
        FailureRow{"LastExportMissingOnCreatedService",
                   std::nullopt,
                   {{"GetProcAddress(PioWritePortBufferUlong)", kErrorProcNotFound}},
                   Then({kConnect, InstallCreating(), kQuery, kStart, Load(), Bind(), kStop,
                         kRemove, kCloseScm, kFree}),
                   "",
                   std::nullopt},
        FailureRow{"UnusedExportMissingOnStoppedService",
                   kServiceStopped,
                   {{"GetProcAddress(PioReadPortUshort)", kErrorProcNotFound}},
                   Then({kConnect, kInstallFound, kQuery, kStart, Load(), Bind(), kStop, kCloseScm,
                         kFree}),
                   "",
                   kServiceStopped},
        FailureRow{"ByteReadMissingOnRunningService",
                   kServiceRunning,
                   {{"GetProcAddress(PioReadPortUchar)", kErrorProcNotFound}},
                   Then({kConnect, kInstallFound, kQuery, Load(), Bind(), kCloseScm, kFree}),
                   "",
                   kServiceRunning}),
    [](const auto& info) { return std::string(info.param.name); });

// The second SCM open succeeds, is not followed by GetLastError, and activation goes on with the
// service that is already installed and running.
TEST_F(PortIOTest, ScmAccessDeniedThenGrantedWithoutCreateRightUsesTheInstalledService) {
  system.serviceState = kServiceRunning;
  system.Fail("OpenSCManagerA(access=0x17)", kErrorAccessDenied);
  TPortIO& port = Create();
  port.ActivateDriver();
  EXPECT_EQ(system.calls,
            Then({{"OpenSCManagerA(access=0x17)", "GetLastError()", "OpenSCManagerA(access=0x15)"},
                  kInstallFound,
                  kQuery,
                  Load(),
                  Bind()}));
  EXPECT_TRUE(port.ActiveHW());
  EXPECT_EQ(port.LastError(), "");
}

TEST_F(PortIOTest, CreatedServiceIsRegisteredWithTheDriverPathAsGiven) {
  TPortIO& port = Create();
  // The folder already ends in a separator, and InstallCreating adds another, so the expected
  // create call shows a doubled separator before the driver file.
  const std::string folder = InFolder("D:", "drivers") + std::string(kPortIOPathSeparator);
  port.SetDriverPath(folder);
  port.ActivateDriver();
  const Calls expected = InstallCreating(folder);
  // Index 2 is the create call, after OpenSCManagerA and the first OpenServiceA.
  EXPECT_EQ(system.calls.at(2), expected[1]);
}

// Another name reaches every call on the service and the driver file's name, not the load order
// group's.
TEST_F(PortIOTest, AServiceNameOfItsOwnNamesTheServiceAndItsDriverFile) {
  TPortIO& port = Create();
  EXPECT_EQ(port.ServiceName(), "PortIO");
  port.SetServiceName("TalmonaCheck");
  system.scriptedServiceName = "TalmonaCheck";
  port.ActivateDriver();
  port.DeactivateDriver();
  Calls expected = Then({kConnect, InstallCreating(), kQuery, kStart, Load(), Bind(), kStop,
                         kRemove, kCloseScm, kFree});
  // Rewrites the default transcript: only "(PortIO," and "PortIO.SYS" change, so the display name
  // and the "PortIO miniport drivers" group keep their default text.
  for (std::string& call : expected) {
    for (const auto& [from, to] :
         {std::pair{"(PortIO,", "(TalmonaCheck,"}, std::pair{"PortIO.SYS", "TalmonaCheck.SYS"}}) {
      if (const size_t at = call.find(from); at != std::string::npos) {
        call.replace(at, std::string_view(from).size(), to);
      }
    }
  }
  EXPECT_EQ(system.calls, expected);
  EXPECT_EQ(port.LastError(), "");
}

// --- Failed deactivations ------------------------------------------------------------------

TEST_F(PortIOTest, StopRefusedAtDeactivationLeavesItActiveAndDeletesNothing) {
  TPortIO& port = Create();
  port.ActivateDriver();
  system.calls.clear();
  // Failing only the stop, after a full activation of a service that was absent.
  system.Fail("ControlService", 1051);

  port.DeactivateDriver();
  // A refused stop ends deactivation before the delete, the SCM close and the library free, so
  // everything is still held and a later call repeats the whole sequence.
  EXPECT_EQ(system.TakeCalls(), kStopRefused);
  EXPECT_EQ(port.LastError(), "DriverStop: Error #1051");
  EXPECT_TRUE(port.ActiveHW());
  EXPECT_TRUE(system.ScmOpen());
  EXPECT_TRUE(system.LibraryLoaded());
  EXPECT_EQ(system.serviceState, kServiceRunning);

  // Still active, so a later deactivation tries again.
  system.Heal("ControlService");
  port.DeactivateDriver();
  EXPECT_EQ(system.calls, Then({kStop, kRemove, kCloseScm, kFree}));
  EXPECT_FALSE(port.ActiveHW());
  EXPECT_EQ(system.serviceState, std::nullopt);
  // The successful second deactivation does not clear LastError; the earlier stop text remains.
  EXPECT_EQ(port.LastError(), "DriverStop: Error #1051");
}

TEST_F(PortIOTest, RemoveRefusedAtDeactivationLeavesItActiveWithTheScmOpen) {
  TPortIO& port = Create();
  port.ActivateDriver();
  system.calls.clear();
  system.Fail("DeleteService", 1072);

  port.DeactivateDriver();
  // The stop succeeded before the delete failed, yet the instance stays active, with the SCM and
  // the library still held.
  EXPECT_EQ(system.calls, Then({kStop, kRemoveRefused}));
  EXPECT_EQ(port.LastError(), "DriverRemove: Error #1072");
  EXPECT_TRUE(port.ActiveHW());
  EXPECT_TRUE(system.ScmOpen());
  EXPECT_TRUE(system.LibraryLoaded());
}

TEST_F(PortIOTest, LibraryThatCannotBeFreedKeepsItActiveAndUsable) {
  system.serviceState = kServiceRunning;
  TPortIO& port = Create();
  port.ActivateDriver();
  system.calls.clear();
  system.Fail("FreeLibrary", kErrorInvalidHandle);

  port.DeactivateDriver();
  // For a service found running, deactivation only closes the SCM and frees the library. A failed
  // free keeps ActiveHW true with no LastError text, and port calls still go through.
  EXPECT_EQ(system.TakeCalls(), Then({kCloseScm, kFree}));
  EXPECT_TRUE(port.ActiveHW());
  EXPECT_EQ(port.LastError(), "");
  EXPECT_NO_THROW(port.ReadPortByte(0x37a));
}

TEST_F(PortIOTest, DestroyingGoesAheadWhenDeactivationFails) {
  TPortIO& port = Create();
  port.ActivateDriver();
  system.calls.clear();
  system.Fail("ControlService", 1051);

  // Destruction tries deactivation once and does not throw on the refused stop; the free is never
  // reached.
  portIO.reset();
  EXPECT_EQ(system.calls, kStopRefused);
  // Left to the end of the process, as Windows does with a module nobody frees.
  EXPECT_TRUE(system.LibraryLoaded());
}

// --- Not NT --------------------------------------------------------------------------------

TEST_F(PortIOTest, WithoutNtOnlyTheLibraryIsLoadedAndFreed) {
  system.platformId = kVerPlatformWin32Windows;
  TPortIO& port = Create();
  port.ActivateDriver();
  // Off NT there is no service step at all: activation loads and binds, and deactivation only
  // frees.
  EXPECT_EQ(system.TakeCalls(), Then({Load(), Bind()}));
  EXPECT_TRUE(port.ActiveHW());

  port.DeactivateDriver();
  EXPECT_EQ(system.calls, kFree);
  EXPECT_FALSE(port.ActiveHW());
  ExpectNothingHeldOpen();
}

TEST_F(PortIOTest, WithoutNtLibraryFailuresLeaveLastErrorEmpty) {
  system.platformId = kVerPlatformWin32Windows;
  system.Fail("LoadLibraryA", kErrorModNotFound);
  TPortIO& port = Create();
  port.ActivateDriver();
  EXPECT_EQ(system.TakeCalls(), Load());
  EXPECT_EQ(port.LastError(), "");

  system.Heal("LoadLibraryA");
  system.Fail("GetProcAddress(PioWritePortBufferUlong)", kErrorProcNotFound);
  port.ActivateDriver();
  // The second activation looks up every export, then frees the library itself because one export
  // is missing, so it ends inactive with nothing loaded.
  EXPECT_EQ(system.calls, Then({Load(), Bind(), kFree}));
  EXPECT_EQ(port.LastError(), "");
  EXPECT_FALSE(port.ActiveHW());
  ExpectNothingHeldOpen();
}

const std::string kLibraryFile = std::string(kPortIOLibraryFileName);

// --- What the operator's log is told -------------------------------------------------------

struct ToldRow {
  const char* name;
  uint32_t platformId;
  Failures activationFailures;
  Failures deactivationFailures;
  std::vector<std::string> told;
};

void PrintTo(const ToldRow& row, std::ostream* out) { *out << row.name; }

class PortIOToldTest : public PortIOTest, public testing::WithParamInterface<ToldRow> {};

// Each failure is told once, as it happens, with what failed and why: the steps with their
// LastError text, the library with the loader's reason or the exports it lacks.
TEST_P(PortIOToldTest, EachFailureIsToldOnceWithItsReason) {
  system.platformId = GetParam().platformId;
  Script(GetParam().activationFailures);
  TPortIO& port = Create();
  std::vector<std::string> told;
  port.OnFailure = [&told](const std::string& reason) { told.push_back(reason); };
  port.ActivateDriver();
  // Activation failures are healed before destruction, so the deactivation that destruction runs
  // meets only its own scripted failures.
  for (const auto& [call, code] : GetParam().activationFailures) system.Heal(call);
  Script(GetParam().deactivationFailures);
  portIO.reset();
  // Both the activation's and the destruction's reports land in one list, in the order they were
  // made.
  EXPECT_EQ(told, GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PortIOToldTest,
    testing::Values(ToldRow{"LibraryMissing",
                            kVerPlatformWin32Windows,
                            {{"LoadLibraryA", kErrorModNotFound}},
                            {},
                            {"cannot load the port I/O library " + kLibraryFile + ": error #126"}},
                    ToldRow{"ExportsMissing",
                            kVerPlatformWin32Windows,
                            {{"GetProcAddress(PioReadPortUshort)", kErrorProcNotFound},
                             {"GetProcAddress(PioWritePortBufferUlong)", kErrorProcNotFound}},
                            {},
                            {"the port I/O library " + kLibraryFile +
                             " lacks PioReadPortUshort, PioWritePortBufferUlong"}},
                    ToldRow{"StartAndRollBackRefused",
                            kVerPlatformWin32Nt,
                            {{"StartServiceA", kErrorAccessDenied}, {"DeleteService", 1072}},
                            {},
                            {"the driver service \"PortIO\": DriverStart: Error #5",
                             "the driver service \"PortIO\": DriverRemove: Error #1072"}},
                    ToldRow{"StopRefusedAtTheEnd",
                            kVerPlatformWin32Nt,
                            {},
                            {{"ControlService", 1051}},
                            {"the driver service \"PortIO\": DriverStop: Error #1051"}},
                    ToldRow{"LibraryNotFreedAtTheEnd",
                            kVerPlatformWin32Windows,
                            {},
                            {{"FreeLibrary", kErrorInvalidHandle}},
                            {"the port I/O library " + kLibraryFile +
                             " cannot be unloaded: error #6"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LibraryPathRow {
  const char* name;
  std::string dllPath;
  std::string loaded;
};

void PrintTo(const LibraryPathRow& row, std::ostream* out) { *out << row.name; }

class PortIOLibraryPathTest : public PortIOTest,
                              public testing::WithParamInterface<LibraryPathRow> {};

TEST_P(PortIOLibraryPathTest, LibraryIsLoadedByNameOrFromDLLPath) {
  system.platformId = kVerPlatformWin32Windows;
  TPortIO& port = Create();
  port.SetDLLPath(GetParam().dllPath);
  port.ActivateDriver();
  // Only the first recorded call is checked: the path handed to LoadLibraryA.
  EXPECT_EQ(system.calls.at(0), Load(GetParam().loaded).at(0));
}

const std::string kLibraryFolder = InFolder("C:", "Radio");
const std::string kSeparator = std::string(kPortIOPathSeparator);

// An empty DLLPath loads the bare file name. A folder always gets a separator appended, so one
// that already ends in a separator gives a doubled one.
INSTANTIATE_TEST_SUITE_P(
    Rows, PortIOLibraryPathTest,
    testing::Values(LibraryPathRow{"Empty", "", kLibraryFile},
                    LibraryPathRow{"Folder", kLibraryFolder,
                                   InFolder(kLibraryFolder, kLibraryFile)},
                    LibraryPathRow{"FolderEndingInSeparator", kLibraryFolder + kSeparator,
                                   kLibraryFolder + kSeparator + kSeparator + kLibraryFile}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Lifecycle -----------------------------------------------------------------------------

TEST_F(PortIOTest, ActivatingAnActiveInstanceCallsNothing) {
  TPortIO& port = Create();
  port.ActivateDriver();
  system.calls.clear();
  port.ActivateDriver();
  // The repeated activation records no calls, so nothing is opened or loaded twice.
  EXPECT_EQ(system.calls, Calls{});
  EXPECT_TRUE(port.ActiveHW());
}

TEST_F(PortIOTest, DeactivatingAnInactiveInstanceCallsNothing) {
  TPortIO& port = Create();
  port.DeactivateDriver();
  EXPECT_EQ(system.calls, Calls{});

  port.ActivateDriver();
  port.DeactivateDriver();
  system.calls.clear();
  // A second deactivation after a full cycle records nothing either.
  port.DeactivateDriver();
  EXPECT_EQ(system.calls, Calls{});
}

TEST_F(PortIOTest, DestroyingAnInactiveInstanceCallsNothing) {
  Create();
  portIO.reset();
  EXPECT_EQ(system.calls, Calls{});
}

TEST_F(PortIOTest, DestroyingTheOwnerDeactivatesTheComponent) {
  system.serviceState = kServiceStopped;
  auto form = std::make_unique<TComponent>(nullptr);
  // The instance is owned by the TComponent, so releasing the form destroys it. Destruction
  // deactivates, stopping the service that activation had started.
  TPortIO& port = form->Create<TPortIO>(system);
  port.ActivateDriver();
  system.calls.clear();

  form.reset();
  EXPECT_EQ(system.calls, Then({kStop, kCloseScm, kFree}));
  EXPECT_EQ(system.serviceState, kServiceStopped);
  ExpectNothingHeldOpen();
}

TEST_F(PortIOTest, LastErrorOutlivesALaterSuccessfulActivation) {
  system.serviceState = kServiceStopped;
  system.Fail("StartServiceA", 1058);
  TPortIO& port = Create();
  port.ActivateDriver();
  ASSERT_FALSE(port.ActiveHW());

  system.Heal("StartServiceA");
  port.ActivateDriver();
  EXPECT_TRUE(port.ActiveHW());
  // A successful activation does not reset LastError; the start failure's text stays.
  EXPECT_EQ(port.LastError(), "DriverStart: Error #1058");
}

TEST_F(PortIOTest, EachActivationFindsTheServiceAfresh) {
  TPortIO& port = Create();
  port.ActivateDriver();
  port.DeactivateDriver();
  // The first cycle created and then deleted the service, leaving it absent.
  ASSERT_EQ(system.serviceState, std::nullopt);

  system.serviceState = kServiceRunning;
  port.ActivateDriver();
  EXPECT_TRUE(port.DriverWasInstalled());
  EXPECT_TRUE(port.DriverWasRunning());
  port.DeactivateDriver();
  // The installed and running flags are found again at each activation, so the second deactivation
  // leaves the now-running service alone instead of deleting it as the first one did.
  EXPECT_EQ(system.serviceState, kServiceRunning);
}

// --- Port operations -----------------------------------------------------------------------

void ExpectNotActiveError(const std::function<void()>& operation) {
  // Passes only if the operation throws EPortIOError with exactly this text; an exception of
  // another type escapes and fails the test.
  try {
    operation();
    ADD_FAILURE() << "no error raised";
  } catch (const EPortIOError& error) {
    EXPECT_STREQ(error.what(), "Port I/O driver is not active");
  }
}

TEST_F(PortIOTest, PortOperationsOfAnInactiveInstanceRaiseAndCallNothing) {
  // The byte read and write were found before the missing export stopped the activation.
  system.Fail("GetProcAddress(PioWritePortBufferUlong)", kErrorProcNotFound);
  // Inactive from the start, and still inactive after the failed activation, both operations throw
  // without a library call.
  TPortIO& port = Create();
  ExpectNotActiveError([&] { port.ReadPortByte(0x37a); });
  ExpectNotActiveError([&] { port.WritePortByte(0x37a, 0x04); });

  port.ActivateDriver();
  system.calls.clear();
  ExpectNotActiveError([&] { port.ReadPortByte(0x37a); });
  ExpectNotActiveError([&] { port.WritePortByte(0x37a, 0x04); });
  EXPECT_EQ(system.calls, Calls{});
}

TEST_F(PortIOTest, PortOperationsOfAnActiveInstanceMakeOneLibraryCallEach) {
  TPortIO& port = Create();
  port.ActivateDriver();
  system.ports[0x37a] = 0xc0;
  system.calls.clear();

  // Each operation is exactly one library call, recorded with the port and value in hex.
  EXPECT_EQ(port.ReadPortByte(0x37a), 0xc0);
  EXPECT_EQ(system.TakeCalls(), Calls{"PioReadPortUchar(port=0x37a)"});
  port.WritePortByte(0x37a, 0xc4);
  EXPECT_EQ(system.TakeCalls(), Calls{"PioWritePortUchar(port=0x37a, value=0xc4)"});
  EXPECT_EQ(system.ports[0x37a], 0xc4);
  // No check of the port number: whatever the caller asks for is passed on.
  port.WritePortByte(0xffff, 0x00);
  EXPECT_EQ(system.TakeCalls(), Calls{"PioWritePortUchar(port=0xffff, value=0x0)"});

  port.DeactivateDriver();
  system.calls.clear();
  ExpectNotActiveError([&] { port.ReadPortByte(0x37a); });
  EXPECT_EQ(system.calls, Calls{});
}

// PioDescribePort is looked up on the first DescribePort after activation rather than during Bind,
// and only once for two ports; a port with no scripted route still gives a result, with answers
// false.
TEST_F(PortIOTest, DescribePortIsLookedUpAtItsFirstUseOnlyAndNeedNotExist) {
  TPortIO& port = Create();
  ExpectNotActiveError([&] { port.DescribePort(0x37a); });
  port.ActivateDriver();
  system.routes[0x37a] = "ppdev /dev/parport0";
  system.calls.clear();

  const auto route = port.DescribePort(0x37a);
  ASSERT_TRUE(route.has_value());
  EXPECT_TRUE(route->answers);
  EXPECT_EQ(route->text, "ppdev /dev/parport0");
  EXPECT_FALSE(port.DescribePort(0x27a)->answers);
  EXPECT_EQ(system.TakeCalls(),
            (Calls{"GetProcAddress(PioDescribePort)", "PioDescribePort(port=0x37a)",
                   "PioDescribePort(port=0x27a)"}));

  // A library of another make, without the export, activates all the same.
  port.DeactivateDriver();
  system.Fail("GetProcAddress(PioDescribePort)", kErrorProcNotFound);
  port.ActivateDriver();
  ASSERT_TRUE(port.ActiveHW());
  // Without the export, DescribePort returns no value instead of throwing.
  EXPECT_EQ(port.DescribePort(0x37a), std::nullopt);
}

// What the library says of a line, as the keying takes it: a state of none of its three kinds
// is in doubt, never down.
TEST_F(PortIOTest, ThePttLineStateIsLookedUpAtItsFirstUseOnlyAndNeedNotExist) {
  TPortIO& port = Create();
  ExpectNotActiveError([&] { port.ReadPttLine(0x37a); });
  port.ActivateDriver();
  // Port 0x37a has only a register value and no scripted line entry, and it reads as Keyed with an
  // empty reason.
  system.ports[0x37a] = 0xCF;
  system.lines[0x27a] = {kPioLineDown, "absent: no port at 0x0278"};
  system.lines[0x3be] = {kPioLineMayBeKeyed, "rigctld: no answer"};
  system.lines[0x2ea] = {7, "a state of a later library"};
  system.calls.clear();

  using Line = PttLineState::Line;
  const struct {
    uint16_t port;
    Line line;
    const char* why;
  } cases[] = {{0x37a, Line::Keyed, ""},
               {0x27a, Line::Down, "absent: no port at 0x0278"},
               {0x3be, Line::MayBeKeyed, "rigctld: no answer"},
               {0x2ea, Line::MayBeKeyed, "a state of a later library"}};
  for (const auto& c : cases) {
    // The lookup of PioPttLineState is recorded once, before the first of the four state calls, as
    // the transcript below shows.
    const std::optional<PttLineState> state = port.ReadPttLine(c.port);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->line, c.line) << c.port;
    EXPECT_EQ(state->why, c.why);
  }
  EXPECT_EQ(system.TakeCalls(),
            (Calls{"GetProcAddress(PioPttLineState)", "PioPttLineState(port=0x37a)",
                   "PioPttLineState(port=0x27a)", "PioPttLineState(port=0x3be)",
                   "PioPttLineState(port=0x2ea)"}));

  // A library without the call activates all the same, and says nothing of the line.
  port.DeactivateDriver();
  system.Fail("GetProcAddress(PioPttLineState)", kErrorProcNotFound);
  port.ActivateDriver();
  ASSERT_TRUE(port.ActiveHW());
  // Without the call, ReadPttLine returns no value instead of throwing, although the instance is
  // active.
  EXPECT_EQ(port.ReadPttLine(0x37a), std::nullopt);
}

}  // namespace
