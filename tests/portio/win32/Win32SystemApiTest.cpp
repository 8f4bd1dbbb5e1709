// The Windows backend's own conversions, against the running system. It never changes a service:
// the windows tests take the component through the service life.
#include <gtest/gtest.h>

#include <string>

#include "platform/system/SystemConstants.h"
#include "platform/system/win32/Win32SystemApi.h"

namespace {

// Built from the FAKE_PORTIO_FULL_DIR definition; the loader test needs a PortIO.dll there that
// exports PioReadPortUchar.
const std::string kFullLibrary = std::string(FAKE_PORTIO_FULL_DIR) + "\\PortIO.dll";

TEST(Win32SystemApiTest, ReportsTheNtPlatform) {
  Win32SystemApi system;
  OSVersionInfo version;
  // GetVersionExA accepts the record only when size holds kOSVersionInfoSize, as the next test
  // shows.
  version.size = kOSVersionInfoSize;
  ASSERT_TRUE(system.GetVersionExA(version));
  EXPECT_EQ(version.platformId, kVerPlatformWin32Nt);
  EXPECT_GE(version.majorVersion, 5u);
}

TEST(Win32SystemApiTest, RefusesAVersionRecordOfTheWrongSize) {
  Win32SystemApi system;
  OSVersionInfo version;
  // Any size but kOSVersionInfoSize, here 12, makes the call fail, and the test expects platformId
  // left at 0.
  version.size = 12;
  EXPECT_FALSE(system.GetVersionExA(version));
  EXPECT_EQ(version.platformId, 0u);
}

TEST(Win32SystemApiTest, SystemDirectoryFitsOrReportsTheSizeNeeded) {
  Win32SystemApi system;
  char buffer[kMaxPath];
  const uint32_t length = system.GetSystemDirectoryA(buffer, kMaxPath);
  // More than 3 characters, so past drive letter, colon and backslash, e.g. "C:\Windows" gives 10.
  ASSERT_GT(length, 3u);
  EXPECT_EQ(std::string(buffer).size(), length);
  EXPECT_EQ(std::string(buffer).substr(1, 2), ":\\");

  char small[2];
  // A two-byte buffer is too small, so the call returns the size needed with the terminating zero:
  // one more than the length, 10 becomes 11.
  EXPECT_EQ(system.GetSystemDirectoryA(small, sizeof small), length + 1);
}

TEST(Win32SystemApiTest, AnAbsentServiceGivesServiceDoesNotExist) {
  Win32SystemApi system;
  // Null machine and database name the local default; connect access suffices to open a service by
  // name.
  const ScHandle scm = system.OpenSCManagerA(nullptr, nullptr, kScManagerConnect);
  ASSERT_NE(scm, nullptr) << system.GetLastError();
  // No service has this name, so the call gives null and GetLastError must be read right after.
  EXPECT_EQ(system.OpenServiceA(scm, "TalmonaNoSuchService", kServiceQueryStatus), nullptr);
  EXPECT_EQ(system.GetLastError(), kErrorServiceDoesNotExist);
  EXPECT_TRUE(system.CloseServiceHandle(scm));
}

TEST(Win32SystemApiTest, LoaderFailuresGiveTheirCodes) {
  Win32SystemApi system;
  EXPECT_EQ(system.LoadLibraryA("C:\\nonexistent\\PortIO.dll"), nullptr);
  // A missing path gives the module-not-found code, not a path error.
  EXPECT_EQ(system.GetLastError(), kErrorModNotFound);

  const ModuleHandle module = system.LoadLibraryA(kFullLibrary.c_str());
  ASSERT_NE(module, nullptr) << kFullLibrary << ": " << system.GetLastError();
  EXPECT_NE(system.GetProcAddress(module, "PioReadPortUchar"), nullptr);
  EXPECT_EQ(system.GetProcAddress(module, "PioNoSuchExport"), nullptr);
  EXPECT_EQ(system.GetLastError(), kErrorProcNotFound);
  EXPECT_TRUE(system.FreeLibrary(module));
}

}  // namespace
