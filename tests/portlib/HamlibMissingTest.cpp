// The hamlib route on a system without hamlib: the library loads it only at the route's first
// use, and without it the port stays absent, says why, and keys nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "portlib/posix/HamlibPttLine.h"
#include "tests/portlib/LineRouter.h"

using ::testing::HasSubstr;

namespace {

constexpr uint16_t kControl = 0x37A;
constexpr uint8_t kIdle = 0xCB;
constexpr uint8_t kKeyed = 0xCF;

TEST(HamlibMissing, PortIsAbsentKeysNothingAndSaysWhichLibraryIsMissingOnce) {
  LineRouter router("LPT1=hamlib:1:/dev/null", [](const RouteSpec& route) {
    return std::make_unique<HamlibPttLine>(route, "libhamlib-not-installed.so.4");
  });
  router->WriteByte(kControl, kKeyed);
  EXPECT_EQ(router->ReadByte(kControl), kIdle) << "a route that cannot key reads as unkeyed";
  const RouteDescription route = router->Describe(kControl);
  EXPECT_FALSE(route.answers);
  EXPECT_THAT(route.text, HasSubstr("absent: the hamlib route needs libhamlib-not-installed.so.4 "
                                    "(Debian's package libhamlib4), which cannot be loaded ("));
  ASSERT_EQ(router.lines.size(), 1u);
  EXPECT_THAT(router.lines[0], HasSubstr("LPT1 (0x0378) is absent (the hamlib route needs "
                                         "libhamlib-not-installed.so.4"));

  // Looked for again after the back-off, and said no more while the cause stays.
  router.Pass(LineRouter::kBackOff);
  router->WriteByte(kControl, kKeyed);
  EXPECT_EQ(router->ReadByte(kControl), kIdle);
  EXPECT_EQ(router.lines.size(), 1u) << router.lines.back();
}

}  // namespace
