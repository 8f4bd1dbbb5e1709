/*
 * Checks how the control address is derived: a folder under the runtime folder, or a folder per
 * uid under /tmp when that is empty, and a pipe name per user on Windows.
 */
#include <gtest/gtest.h>

#include "control/ControlAddress.h"

namespace {

TEST(ControlAddressTest, TheUsersRuntimeFolderOrElseAFolderOfTheUidUnderTmp) {
  EXPECT_EQ(ControlAddress::ForPosix("/run/user/1000", 1000),
            (ControlAddress{"/run/user/1000/talmona", "/run/user/1000/talmona/control"}));
  // Trailing slashes on the runtime folder are dropped before the subfolder is joined.
  EXPECT_EQ(ControlAddress::ForPosix("/run/user/1000//", 1000).endpoint,
            "/run/user/1000/talmona/control");
  EXPECT_EQ(ControlAddress::ForPosix("", 1000),
            (ControlAddress{"/tmp/talmona-1000", "/tmp/talmona-1000/control"}));
  EXPECT_EQ(ControlAddress::ForWindows("alice").endpoint, "\\\\.\\pipe\\talmona-control-alice");
}

}  // namespace
