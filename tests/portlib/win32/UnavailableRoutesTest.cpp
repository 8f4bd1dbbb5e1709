// The kinds of route the Windows library cannot reach: the port is absent, says what to use
// instead, and keys nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/portlib/LineRouter.h"

using ::testing::HasSubstr;

namespace {

constexpr uint8_t kIdle = 0xCB;
constexpr uint8_t kKeyed = 0xCF;

TEST(WindowsRoutes, Cm108AndHamlibAreAbsentAndPointToRigctld) {
  LineRouter router("LPT1=cm108:/dev/hidraw0\nLPT2=hamlib:1:/dev/null\n");
  for (const uint16_t base : {0x378, 0x278}) {
    const auto control = static_cast<uint16_t>(base + 2);
    router->WriteByte(control, kKeyed);
    EXPECT_EQ(router->ReadByte(control), kIdle) << base;
    const RouteDescription route = router->Describe(control);
    EXPECT_FALSE(route.answers) << base;
    EXPECT_THAT(route.text, HasSubstr("(Linux only)")) << base;
    EXPECT_THAT(route.text, HasSubstr("rigctld")) << base;
  }
}

}  // namespace
