#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "portlib/PortRouter.h"
#include "tests/portlib/RecordingPortBank.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A way of reaching ports that reaches the bases it was given and declines the rest.
class FakeSource : public PortSource {
 public:
  FakeSource(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

  std::vector<uint16_t> PublishedBases() override { return published; }

  std::unique_ptr<PortBank> Open(uint16_t base, uint16_t span, std::string& whyNot) override {
    log_.push_back(name_ + " open " + RecordingPortBank::Hex(base, 4) + "+" + std::to_string(span));
    if (reachable.count(base) == 0) {
      whyNot = name_ + " cannot reach it";
      return nullptr;
    }
    return std::make_unique<RecordingPortBank>(log_);
  }

  std::vector<uint16_t> published;
  std::set<uint16_t> reachable;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class PortRouterTest : public ::testing::Test {
 protected:
  // Builds the router over the two fakes once the test has set them up.
  PortRouter& Router() {
    if (!router_) {
      std::vector<std::unique_ptr<PortSource>> sources;
      sources.push_back(std::move(first_));
      sources.push_back(std::move(second_));
      router_ = std::make_unique<PortRouter>(
          std::move(sources), [this](const std::string& line) { diagnostics.push_back(line); });
    }
    return *router_;
  }

  std::vector<std::string> log;
  std::vector<std::string> diagnostics;
  std::unique_ptr<FakeSource> first_ = std::make_unique<FakeSource>("ppdev", log);
  std::unique_ptr<FakeSource> second_ = std::make_unique<FakeSource>("raw", log);
  FakeSource& ppdev = *first_;
  FakeSource& raw = *second_;

 private:
  std::unique_ptr<PortRouter> router_;
};

TEST_F(PortRouterTest, UnreachablePortFloatsDropsWritesAndIsReportedOncePerBase) {
  for (const uint16_t address : {0x378, 0x379, 0x37A, 0x37A}) {
    Router().WriteByte(address, 0x04);
    EXPECT_EQ(Router().ReadByte(address), 0xFF) << std::hex << address;
  }
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_THAT(diagnostics[0], HasSubstr("0x0378"));
  EXPECT_THAT(diagnostics[0], HasSubstr("ppdev cannot reach it; raw cannot reach it"));

  Router().ReadByte(0x27A);
  ASSERT_EQ(diagnostics.size(), 2u);
  EXPECT_THAT(diagnostics[1], HasSubstr("0x0278"));
}

struct RouteCase {
  const char* name;
  uint16_t address;
  const char* opened;  // what the first source is asked for
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class PortRouterRoute : public PortRouterTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(PortRouterRoute, AddressGoesToTheBaseItIsARegisterOf) {
  ppdev.published = {0xD010};
  Router().ReadByte(GetParam().address);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, PortRouterRoute,
    ::testing::Values(RouteCase{"Lpt1Data", 0x378, "ppdev open 0x0378+3"},
                      RouteCase{"Lpt1Control", 0x37A, "ppdev open 0x0378+3"},
                      RouteCase{"Lpt2Status", 0x279, "ppdev open 0x0278+3"},
                      RouteCase{"MonoControl", 0x3BE, "ppdev open 0x03BC+3"},
                      RouteCase{"PublishedCardControl", 0xD012, "ppdev open 0xD010+3"},
                      RouteCase{"PastLpt1Control", 0x37B, "ppdev open 0x037B+1"},
                      RouteCase{"Zero", 0x0000, "ppdev open 0x0000+1"},
                      RouteCase{"Top", 0xFFFF, "ppdev open 0xFFFF+1"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PortRouterTest, FirstSourceThatReachesTheBaseKeepsItForGood) {
  raw.reachable = {0x378};
  Router().WriteByte(0x37A, 0xCF);
  Router().ReadByte(0x378);
  Router().ReadByte(0x379);
  EXPECT_THAT(log, ElementsAre("ppdev open 0x0378+3", "raw open 0x0378+3", "W 0x037A 0xCF",
                               "R 0x0378", "R 0x0379"));
  EXPECT_TRUE(diagnostics.empty());
}

TEST_F(PortRouterTest, PreferredSourceIsNotPassedOver) {
  ppdev.reachable = {0x378};
  raw.reachable = {0x378};
  Router().ReadByte(0x37A);
  EXPECT_THAT(log, ElementsAre("ppdev open 0x0378+3", "R 0x037A"));
}

TEST(PortRouter, WithoutAnySourceEveryPortIsAbsent) {
  std::vector<std::string> diagnostics;
  PortRouter router({}, [&](const std::string& line) { diagnostics.push_back(line); });
  EXPECT_EQ(router.ReadByte(0x37A), 0xFF);
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_THAT(diagnostics[0], HasSubstr("0x0378"));
}

}  // namespace
