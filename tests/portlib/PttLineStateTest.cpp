// What the library says of a routed port's PTT line, over a line scripted by the test: the
// state as its device tells it (or as the route holds it when the device cannot say) and why
// it is not what the program last asked; and a line that may be left keyed, dropped again at
// each access until a read shows it down.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "portlib/DeviceRoute.h"
#include "tests/portlib/LineRouter.h"
#include "tests/portlib/ScriptedPttLine.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

constexpr uint16_t kControl = 0x37A;
constexpr uint8_t kIdle = 0xCB;
constexpr uint8_t kKeyed = 0xCF;

using Command = ScriptedPttLine::Command;
using Reading = PttLine::Reading;
using State = PttLineReport::State;

class ScriptedRoute : public ::testing::Test {
 protected:
  ScriptedRoute()
      : router("LPT1=serial:/dev/ttyUSB0:RTS",
               [this](const RouteSpec&) { return std::make_unique<ScriptedPttLine>(script); }) {}

  std::vector<std::string> CallsSince(size_t from) {
    const std::lock_guard<std::mutex> lock(script->mutex);
    return {script->calls.begin() + static_cast<long>(from), script->calls.end()};
  }
  size_t Calls() {
    const std::lock_guard<std::mutex> lock(script->mutex);
    return script->calls.size();
  }
  long Said(const std::string& part) const {
    return std::count_if(router.lines.begin(), router.lines.end(), [&part](const std::string& l) {
      return l.find(part) != std::string::npos;
    });
  }

  std::shared_ptr<ScriptedPttLine::Script> script = std::make_shared<ScriptedPttLine::Script>();
  LineRouter router;
};

struct StateCase {
  const char* name;
  bool opens;
  bool drop;                       // the program drops the line after keying it
  std::deque<Command> commands;    // the keying's outcome, then its unkeying's or the drop's
  std::optional<bool> levelAfter;  // the line moved by something else meanwhile
  std::optional<Reading> answer;   // the device's answer instead of the level
  State state;
  const char* why;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class ScriptedRouteState : public ScriptedRoute, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ScriptedRouteState, IsWhatTheDeviceSaysWithWhyItIsNotAsAsked) {
  const StateCase& c = GetParam();
  script->opens = c.opens;
  script->commands = c.commands;
  router->ReadByte(kControl);
  router->WriteByte(kControl, kKeyed);
  if (c.drop) router->WriteByte(kControl, kIdle);
  if (c.levelAfter) script->keyed = *c.levelAfter;
  script->answer = c.answer;
  const PttLineReport line = router->PttLineState(kControl);
  EXPECT_EQ(line.state, c.state);
  if (*c.why == '\0') {
    EXPECT_THAT(line.why, IsEmpty());
  } else {
    EXPECT_THAT(line.why, HasSubstr(c.why));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptedRouteState,
    ::testing::Values(
        StateCase{"KeyedAsAsked", true, false, {}, {}, {}, State::kKeyed, ""},
        StateCase{"KeyedOnADeviceThatCannotSay",
                  true,
                  false,
                  {},
                  {},
                  Reading::kCannotAsk,
                  State::kKeyed,
                  ""},
        StateCase{"DroppedByAnotherProgram",
                  true,
                  false,
                  {},
                  false,
                  {},
                  State::kDown,
                  "dropped by another program"},
        StateCase{"KeyedButTheQuestionFails",
                  true,
                  false,
                  {},
                  {},
                  Reading::kFailed,
                  State::kMayBeKeyed,
                  "the question timed out"},
        StateCase{"KeyingThatFailedIsTakenBack",
                  true,
                  false,
                  {Command::kFails},
                  {},
                  {},
                  State::kDown,
                  "keying timed out"},
        StateCase{"DroppedAsAsked", true, true, {}, {}, {}, State::kDown, ""},
        StateCase{"DroppedThoughTheQuestionFails",
                  true,
                  true,
                  {},
                  {},
                  Reading::kFailed,
                  State::kDown,
                  ""},
        StateCase{"DropThatFailedOnADeviceThatCannotSay",
                  true,
                  true,
                  {Command::kGoes, Command::kFails, Command::kFails, Command::kFails},
                  {},
                  Reading::kCannotAsk,
                  State::kMayBeKeyed,
                  "PTT may be left keyed: dropping it through the scripted line failed 3 times "
                  "(unkeying timed out)"},
        StateCase{"DropThatFailedReadsKeyed",
                  true,
                  true,
                  {Command::kGoes, Command::kFails, Command::kFails, Command::kFails},
                  {},
                  {},
                  State::kKeyed,
                  "PTT may be left keyed: dropping it"},
        StateCase{"KeyingThatArrivedAfterItsUnkeying",
                  true,
                  false,
                  {Command::kFails},
                  true,
                  {},
                  State::kKeyed,
                  "reads keyed through the scripted line though it was dropped"},
        StateCase{"DeviceThatDoesNotOpen",
                  false,
                  false,
                  {},
                  {},
                  {},
                  State::kDown,
                  "absent: the scripted line is unplugged"}),
    [](const auto& info) { return info.param.name; });

// Told after each write and each attempt, as the fatal-signal table and the watchdog are.
class DownWatch : public PttWatch {
 public:
  void Keying(uint16_t, const PortRoute&) override {}
  void Written(uint16_t, const PortRoute& route) override { down = route.PttKnownDown(); }
  bool down = true;
};

// A drop that failed is tried again at the next access once the spacing has passed, quietly,
// until a read shows the line down; that is said once, as the line left keyed was.
TEST_F(ScriptedRoute, LineLeftKeyedIsDroppedAgainAtAccessesUntilItReadsDown) {
  DownWatch watch;
  router->Watch(&watch);
  script->commands = {Command::kGoes, Command::kFails, Command::kFails, Command::kFails,
                      Command::kFails};
  router->WriteByte(kControl, kKeyed);
  router->WriteByte(kControl, kIdle);
  EXPECT_FALSE(watch.down);
  size_t before = Calls();
  router->ReadByte(kControl);
  EXPECT_THAT(CallsSince(before), IsEmpty()) << "within the spacing of the last attempt";

  router.Pass(DeviceRoute::kDropRetrySpacing);
  before = Calls();
  EXPECT_EQ(router->ReadByte(kControl), kIdle);
  EXPECT_THAT(CallsSince(before), ElementsAre("read", "unkey"));
  EXPECT_FALSE(watch.down);

  router.Pass(DeviceRoute::kDropRetrySpacing);
  before = Calls();
  router->ReadByte(0x378);
  EXPECT_THAT(CallsSince(before), ElementsAre("read", "unkey", "read"));
  EXPECT_TRUE(watch.down);
  EXPECT_FALSE(script->keyed);

  router.Pass(DeviceRoute::kDropRetrySpacing);
  before = Calls();
  const PttLineReport line = router->PttLineState(kControl);
  EXPECT_EQ(line.state, State::kDown);
  EXPECT_THAT(line.why, IsEmpty());
  EXPECT_THAT(CallsSince(before), ElementsAre("read")) << "the question alone, no more drops";
  EXPECT_EQ(Said("may be left keyed"), 1);
  EXPECT_EQ(Said("LPT1 (0x0378): PTT is down again: dropped, it reads down through the "
                 "scripted line"),
            1);
}

// After a drop that failed the register reads as the drop wrote it, so the program's next
// key-up is written, and the route sends it to the line whatever state it was left in.
TEST_F(ScriptedRoute, KeyUpAfterAFailedDropIsSentAndKeys) {
  script->commands = {Command::kGoes, Command::kFails, Command::kFails, Command::kFails};
  router->WriteByte(kControl, kKeyed);
  router->WriteByte(kControl, kIdle);
  script->keyed = false;  // the device went away meanwhile, and came back unkeyed
  ASSERT_EQ(router->ReadByte(kControl), kIdle);
  const size_t before = Calls();
  router->WriteByte(kControl, kKeyed);
  EXPECT_THAT(CallsSince(before), ElementsAre("key"));
  EXPECT_TRUE(script->keyed);
  EXPECT_EQ(router->PttLineState(kControl).state, State::kKeyed);
  router->WriteByte(kControl, kIdle);
  EXPECT_EQ(router->PttLineState(kControl).state, State::kDown);
}

}  // namespace
