/*
 * Tests PosixSystemApi, which gives Windows-style system calls on POSIX. The version query fails,
 * the system directory reports /usr/lib, and every service-manager call checked here fails with
 * not-implemented. Library loading, symbol lookup and freeing turn dynamic-linker failures into
 * Windows error codes, with the linker's message kept in LastErrorText. Each test builds its own
 * PosixSystemApi and reads GetLastError right after the call it checks.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/system/SystemConstants.h"
#include "platform/system/posix/PosixSystemApi.h"

namespace {

const std::string kFullLibrary = std::string(FAKE_PORTIO_FULL_DIR) + "/libportio.so";

TEST(PosixSystemApiTest, ReportsNoWindowsVersionSoTheMachineIsNotNt) {
  PosixSystemApi system;
  OSVersionInfo version;
  version.size = kOSVersionInfoSize;
  EXPECT_FALSE(system.GetVersionExA(version));
  // The failed call must still leave platformId at zero, so a caller that ignores the return value
  // also sees a non-NT machine.
  EXPECT_EQ(version.platformId, 0u);
  EXPECT_EQ(system.GetLastError(), kErrorCallNotImplemented);
}

TEST(PosixSystemApiTest, SystemDirectoryIsTheLibraryFolderAndNeverOverrunsTheBuffer) {
  PosixSystemApi system;
  char buffer[kMaxPath];
  // On success the result is the string length without the terminator: "/usr/lib" is 8 characters.
  ASSERT_EQ(system.GetSystemDirectoryA(buffer, kMaxPath), 8u);
  EXPECT_STREQ(buffer, "/usr/lib");

  char small[8] = {'u', 'n', 't', 'o', 'u', 'c', 'h', 'd'};
  // Eight bytes cannot hold 8 characters plus the terminator, so the call returns 9, the size
  // needed, and writes nothing.
  EXPECT_EQ(system.GetSystemDirectoryA(small, sizeof small), 9u);
  EXPECT_EQ(std::string(small, sizeof small), "untouchd");
}

TEST(PosixSystemApiTest, EveryServiceManagerCallFailsWithNotImplemented) {
  PosixSystemApi system;
  ServiceStatus status;
  char token = 0;
  EXPECT_EQ(system.OpenSCManagerA(nullptr, nullptr, 0x17), nullptr);
  EXPECT_EQ(system.GetLastError(), kErrorCallNotImplemented);
  EXPECT_EQ(system.OpenServiceA(&token, "PortIO", 0x4), nullptr);
  EXPECT_EQ(system.CreateServiceA(&token, "PortIO", "Port I/O Driver", 0x10034, 1, 3, 1, "x", "g",
                                  nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_FALSE(system.QueryServiceStatus(&token, status));
  EXPECT_FALSE(system.StartServiceA(&token, 0, nullptr));
  EXPECT_FALSE(system.ControlService(&token, kServiceControlStop, status));
  EXPECT_FALSE(system.DeleteService(&token));
  EXPECT_FALSE(system.CloseServiceHandle(&token));
  EXPECT_EQ(system.GetLastError(), kErrorCallNotImplemented);
}

TEST(PosixSystemApiTest, MissingLibraryGivesModNotFoundWithTheLinkersReason) {
  PosixSystemApi system;
  EXPECT_EQ(system.LoadLibraryA("/nonexistent/libportio.so"), nullptr);
  EXPECT_EQ(system.GetLastError(), kErrorModNotFound);
  EXPECT_NE(system.LastErrorText().find("/nonexistent/libportio.so"), std::string::npos)
      << system.LastErrorText();

  // An empty name would make the dynamic linker hand back the program itself.
  EXPECT_EQ(system.LoadLibraryA(""), nullptr);
  EXPECT_EQ(system.GetLastError(), kErrorModNotFound);
}

TEST(PosixSystemApiTest, LoadsLooksUpAndFreesALibrary) {
  PosixSystemApi system;
  ModuleHandle module = system.LoadLibraryA(kFullLibrary.c_str());
  ASSERT_NE(module, nullptr) << system.LastErrorText();
  EXPECT_NE(system.GetProcAddress(module, "PioReadPortUchar"), nullptr);

  EXPECT_EQ(system.GetProcAddress(module, "PioNoSuchExport"), nullptr);
  EXPECT_EQ(system.GetLastError(), kErrorProcNotFound);
  EXPECT_NE(system.LastErrorText().find("PioNoSuchExport"), std::string::npos)
      << system.LastErrorText();

  EXPECT_TRUE(system.FreeLibrary(module));
  // A null handle is rejected with an invalid-handle error.
  EXPECT_FALSE(system.FreeLibrary(nullptr));
  EXPECT_EQ(system.GetLastError(), kErrorInvalidHandle);
}

}  // namespace
