#include <gtest/gtest.h>

#include "platform/diagnostics/OperatorLog.h"

namespace {

// The system log cannot be read back here (CI has no syslog daemon); stderr can.
TEST(SystemOperatorLogTest, ALineReachesStandardErrorWholeWithItsLineEnd) {
  testing::internal::CaptureStderr();
  DefaultOperatorLog().Report("settings: /tmp/x/settings.ini line 2: slot is not a digit: 'x'");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "settings: /tmp/x/settings.ini line 2: slot is not a digit: 'x'\n");
}

}  // namespace
