/*
 * Tests how the router maps an I/O address to a port base, asks its sources in order to open that
 * base, and reports what it found. Two FakeSource objects, named "ppdev" and "raw", hand out
 * RecordingPort objects that all write into one shared log, so each test can check the exact order
 * of opens and register accesses. Router() builds the router lazily, so a test must set up the
 * fakes' sets before its first call to Router(). The router's own report lines are read from
 * TestRouter::lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "portlib/PortRouter.h"
#include "tests/portlib/TestRouter.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// digits is a minimum width, so Hex(0x37A, 4) gives "0x037A" and Hex(0xCF, 2) gives "0xCF". Twelve
// characters hold "0x", eight digits of a 32-bit unsigned value and the terminator.
std::string Hex(unsigned value, int digits) {
  char text[12];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// A port that logs every access as "R 0x037A" or "W 0x037A 0xCF" and reads 0x00 unless told.
class RecordingPort : public DevicePort {
 public:
  // values is copied, so each opened port starts from the source's values at the time of Open, and
  // its writes stay in its own copy.
  RecordingPort(std::string way, std::vector<std::string>& log,
                const std::map<uint16_t, uint8_t>& values)
      : way_(std::move(way)), log_(log), values_(values) {}

  std::string Way() const override { return way_; }
  bool Read(uint16_t address, uint8_t& value, std::string&) override {
    log_.push_back("R " + Hex(address, 4));
    const auto known = values_.find(address);
    // An address the port was never told about and never written to reads 0x00.
    value = known == values_.end() ? 0x00 : known->second;
    return true;
  }
  bool Write(uint16_t address, uint8_t value, std::string&) override {
    log_.push_back("W " + Hex(address, 4) + " " + Hex(value, 2));
    values_[address] = value;
    return true;
  }
  bool Release(std::string&) override {
    log_.push_back("release");
    return true;
  }

 private:
  std::string way_;
  std::vector<std::string>& log_;
  std::map<uint16_t, uint8_t> values_;
};

// A way of reaching ports that reaches the bases it was given, finds those it was told busy,
// and declines the rest.
class FakeSource : public PortSource {
 public:
  FakeSource(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

  std::vector<uint16_t> PublishedBases() override { return published; }

  // Busy is checked before reachable, so a base in both sets is reported busy.
  PortOpening Open(uint16_t base, uint16_t span) override {
    log_.push_back(name_ + " open " + Hex(base, 4) + "+" + std::to_string(span));
    if (busy.count(base) != 0) return PortOpening::Busy("held by " + name_ + "'s other user");
    if (reachable.count(base) == 0) return PortOpening::Declined(name_ + " cannot reach it");
    return PortOpening::Opened(std::make_unique<RecordingPort>(name_, log_, values));
  }

  std::vector<uint16_t> published;
  std::set<uint16_t> reachable;
  std::set<uint16_t> busy;
  std::map<uint16_t, uint8_t> values;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class PortRouterTest : public ::testing::Test {
 protected:
  // Builds the router over the two fakes once the test has set them up.
  TestRouter& Router() {
    // Building the router moves both sources into it. The ppdev and raw references still point at
    // the same objects, now owned by the router.
    if (!router_) {
      std::vector<std::unique_ptr<PortSource>> sources;
      sources.push_back(std::move(first_));
      sources.push_back(std::move(second_));
      router_ = std::make_unique<TestRouter>(std::move(sources));
    }
    return *router_;
  }

  // log must be declared before the two sources, because each FakeSource keeps a reference to it
  // while it is being constructed.
  std::vector<std::string> log;
  std::unique_ptr<FakeSource> first_ = std::make_unique<FakeSource>("ppdev", log);
  std::unique_ptr<FakeSource> second_ = std::make_unique<FakeSource>("raw", log);
  // These references bind after first_ and second_ are initialised, and they stay valid after the
  // move because only ownership changes.
  FakeSource& ppdev = *first_;
  FakeSource& raw = *second_;

 private:
  // Declared last, so the router and every port it owns, all of which refer to log, are destroyed
  // before log.
  std::unique_ptr<TestRouter> router_;
};

TEST_F(PortRouterTest, UnreachablePortFloatsDropsWritesAndIsReportedOncePerBase) {
  // All four addresses are registers of the LPT1 base 0x378, and 0x37A appears twice, so only one
  // report line is expected.
  for (const uint16_t address : {0x378, 0x379, 0x37A, 0x37A}) {
    Router()->WriteByte(address, 0x04);
    EXPECT_EQ(Router()->ReadByte(address), 0xFF) << std::hex << address;
  }
  ASSERT_EQ(Router().lines.size(), 1u);
  EXPECT_THAT(Router().lines[0],
              HasSubstr("LPT1 (0x0378) is absent (ppdev cannot reach it; raw cannot reach it)"));

  // 0x27A belongs to a different base, 0x278, so it gets a report of its own.
  Router()->ReadByte(0x27A);
  ASSERT_EQ(Router().lines.size(), 2u);
  EXPECT_THAT(Router().lines[1], HasSubstr("LPT2 (0x0278) is absent"));
}

struct RouteCase {
  const char* name;
  uint16_t address;
  const char* opened;  // what the first source is asked for
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class PortRouterRoute : public PortRouterTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(PortRouterRoute, AddressGoesToTheBaseItIsARegisterOf) {
  // With 0xD010 published, 0xD012 falls in the span of that card's three registers. 0x37B lies
  // past LPT1's span, so it is opened alone with span 1.
  ppdev.published = {0xD010};
  Router()->ReadByte(GetParam().address);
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
  // ppdev declines, so raw is asked next. From then on raw keeps the base, and later accesses open
  // nothing new.
  Router()->WriteByte(0x37A, 0xCF);
  Router()->ReadByte(0x378);
  Router()->ReadByte(0x379);
  // The claim's own look at pin 16 comes first.
  EXPECT_THAT(log, ElementsAre("ppdev open 0x0378+3", "raw open 0x0378+3", "R 0x037A",
                               "W 0x037A 0xCF", "R 0x0378", "R 0x0379"));
  EXPECT_THAT(Router().lines,
              ElementsAre("LPT1 (0x0378): reached through raw, since ppdev cannot reach it"));
}

TEST_F(PortRouterTest, PreferredSourceIsNotPassedOver) {
  ppdev.reachable = {0x378};
  raw.reachable = {0x378};
  Router()->ReadByte(0x37A);
  // The second source is never asked. The first read is the claim's own look at the control
  // register.
  EXPECT_THAT(log, ElementsAre("ppdev open 0x0378+3", "R 0x037A", "R 0x037A"));
}

TEST_F(PortRouterTest, BusyPortIsNeverReachedByALesserSource) {
  ppdev.busy = {0x378};
  raw.reachable = {0x378};
  // A busy verdict from ppdev ends the search even though raw could reach the base, and the write
  // that follows opens nothing.
  EXPECT_EQ(Router()->ReadByte(0x37A), 0xFF);
  Router()->WriteByte(0x37A, 0xCF);
  EXPECT_THAT(log, ElementsAre("ppdev open 0x0378+3"));
  EXPECT_THAT(Router().lines, ElementsAre(HasSubstr("LPT1 (0x0378) is busy (held by ppdev's "
                                                    "other user)")));
}

TEST_F(PortRouterTest, PortThatIsNotAParallelPortKeepsItsPttBitAlone) {
  ppdev.reachable = {0x37B};
  ppdev.values = {{0x37B, 0xFF}};
  // A base that is not a parallel port gets no pin 16 read before the write, and 0x00 goes out
  // unchanged over the 0xFF it held.
  Router()->WriteByte(0x37B, 0x00);
  EXPECT_THAT(log, ElementsAre("ppdev open 0x037B+1", "W 0x037B 0x00"));
  EXPECT_THAT(Router().lines, ElementsAre("0x037B: reached through ppdev"));
}

struct DescribeCase {
  const char* name;
  std::set<uint16_t> ppdevReaches;
  std::set<uint16_t> ppdevBusy;
  std::set<uint16_t> rawReaches;
  bool answers;
  const char* text;
};

void PrintTo(const DescribeCase& c, std::ostream* os) { *os << c.name; }

class PortRouterDescribe : public PortRouterTest,
                           public ::testing::WithParamInterface<DescribeCase> {};

TEST_P(PortRouterDescribe, SaysTheRouteAndWhy) {
  ppdev.reachable = GetParam().ppdevReaches;
  ppdev.busy = GetParam().ppdevBusy;
  raw.reachable = GetParam().rawReaches;
  // 0x37A is a register of LPT1, so every case describes base 0x378.
  const RouteDescription route = Router()->Describe(0x37A);
  EXPECT_EQ(route.answers, GetParam().answers);
  EXPECT_EQ(route.text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, PortRouterDescribe,
    ::testing::Values(
        DescribeCase{"BestSource", {0x378}, {}, {0x378}, true, "ppdev"},
        DescribeCase{"LesserSource", {}, {}, {0x378}, true, "raw, since ppdev cannot reach it"},
        DescribeCase{"Busy", {}, {0x378}, {0x378}, false, "busy: held by ppdev's other user"},
        DescribeCase{
            "Absent", {}, {}, {}, false, "absent: ppdev cannot reach it; raw cannot reach it"}),
    [](const auto& info) { return info.param.name; });

TEST(PortRouter, WithoutAnySourceEveryPortIsAbsent) {
  // With no sources, nothing can be opened, and the report says that the system has no way of
  // reaching ports.
  TestRouter router({});
  EXPECT_EQ(router->ReadByte(0x37A), 0xFF);
  EXPECT_THAT(router.lines, ElementsAre(HasSubstr("LPT1 (0x0378) is absent (this system has no "
                                                  "way of reaching I/O ports)")));
  EXPECT_THAT(router->Describe(0x37A).answers, false);
}

}  // namespace
