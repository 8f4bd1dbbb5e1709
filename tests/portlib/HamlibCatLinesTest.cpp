// The hamlib route's settings of the radio, seen through a stand-in for hamlib that records
// each setting and the open: what the CAT port's RTS and DTR are told before hamlib opens it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "portlib/PortConfig.h"
#include "portlib/posix/HamlibPttLine.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Hamlib's calls as the route makes them, on the opening thread and on the caller's.
struct FakeHamlib {
  static std::mutex mutex;
  static RIG rig;
  static std::vector<std::string> calls;
  static std::deque<int> openCodes;  // what each open returns; RIG_OK once they run out
  static std::deque<int> pttCodes;   // what each set_ptt returns; RIG_OK once they run out
  static std::deque<int> getCodes;   // what each get_ptt returns; RIG_OK once they run out
  static ptt_t ptt;                  // the radio's PTT, as the set_ptt that went through left it
  static std::vector<std::string> tokens;

  static void Reset(rig_port_e port) {
    const std::lock_guard<std::mutex> lock(mutex);
    rig = RIG{};
    rig.state.rigport.type.rig = port;
    rig.state.pttport.type.ptt = RIG_PTT_RIG;
    calls.clear();
    openCodes.clear();
    pttCodes.clear();
    getCodes.clear();
    ptt = RIG_PTT_OFF;
  }

  static std::vector<std::string> Calls() {
    const std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }

  static void Record(const std::string& call) {
    const std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(call);
  }

  static int Next(std::deque<int>& codes) {
    if (codes.empty()) return RIG_OK;
    const int code = codes.front();
    codes.pop_front();
    return code;
  }

  static HamlibLibrary Library() {
    HamlibLibrary hamlib;
    hamlib.init = [](rig_model_t) { return &rig; };
    hamlib.open = [](RIG*) {
      Record("open");
      const std::lock_guard<std::mutex> lock(mutex);
      if (openCodes.empty()) return static_cast<int>(RIG_OK);
      const int code = openCodes.front();
      openCodes.pop_front();
      return code;
    };
    hamlib.close = [](RIG*) { return static_cast<int>(RIG_OK); };
    hamlib.cleanup = [](RIG*) { return static_cast<int>(RIG_OK); };
    hamlib.setPtt = [](RIG*, vfo_t, ptt_t ptt) {
      Record(ptt == RIG_PTT_ON ? "ptt on" : "ptt off");
      const std::lock_guard<std::mutex> lock(mutex);
      const int code = Next(pttCodes);
      if (code == RIG_OK) FakeHamlib::ptt = ptt;
      return code;
    };
    hamlib.getPtt = [](RIG*, vfo_t, ptt_t* answer) {
      Record("get ptt");
      const std::lock_guard<std::mutex> lock(mutex);
      const int code = Next(getCodes);
      if (code == RIG_OK) *answer = ptt;
      return code;
    };
    hamlib.setCacheTimeout = [](RIG*, hamlib_cache_t, int) { return static_cast<int>(RIG_OK); };
    hamlib.tokenLookup = [](RIG*, const char* name) {
      const std::lock_guard<std::mutex> lock(mutex);
      tokens.emplace_back(name);
      return static_cast<token_t>(tokens.size());
    };
    hamlib.setConf = [](RIG* target, token_t token, const char* value) {
      const std::string name = tokens.at(static_cast<size_t>(token) - 1);
      // As hamlib's own: the lines are settings of a serial port alone.
      const bool serial = target->state.rigport.type.rig == RIG_PORT_SERIAL;
      if ((name == "rts_state" || name == "dtr_state") && !serial) {
        return static_cast<int>(-RIG_EINVAL);
      }
      if (name != "rig_pathname" && name != "timeout" && name != "retry") {
        Record(name + "=" + value);
      }
      return static_cast<int>(RIG_OK);
    };
    hamlib.errorText = [](int) { return "IO error"; };
    hamlib.setDebug = [](enum rig_debug_level_e) {};
    hamlib.setDebugCallback = [](vprintf_cb_t, rig_ptr_t) {
      return static_cast<vprintf_cb_t>(nullptr);
    };
    return hamlib;
  }
};

std::mutex FakeHamlib::mutex;
RIG FakeHamlib::rig;
std::vector<std::string> FakeHamlib::calls;
std::deque<int> FakeHamlib::openCodes;
std::deque<int> FakeHamlib::pttCodes;
std::deque<int> FakeHamlib::getCodes;
ptt_t FakeHamlib::ptt = RIG_PTT_OFF;
std::vector<std::string> FakeHamlib::tokens;

RouteSpec Route(const std::string& text) {
  const PortConfig config = PortConfig::Parse("LPT1=" + text + "\n");
  EXPECT_THAT(config.problems, IsEmpty());
  return config.routes.at(0);
}

// Keys the line; a machine busy enough to hold the opening thread past the route's wait has the
// opening go on, and a later call takes it up.
bool KeyLine(HamlibPttLine& line, std::string& why) {
  bool keyed = line.Set(true, why);
  for (int tries = 0; !keyed && why.find("takes longer") != std::string::npos && tries < 20;
       ++tries) {
    keyed = line.Set(true, why);
  }
  return keyed;
}

// Keys the route through the stand-in, its radio on the given port and its opens answering as
// given: whether it keyed, and why not.
bool Key(const std::string& route, rig_port_e port, std::deque<int> opens, std::string& why) {
  FakeHamlib::Reset(port);
  FakeHamlib::openCodes = std::move(opens);
  const HamlibLibrary hamlib = FakeHamlib::Library();
  HamlibPttLine line(Route(route), hamlib);
  return KeyLine(line, why);
}

struct LinesCase {
  const char* name;
  const char* route;
  rig_port_e port;
  std::vector<std::string> calls;  // up to the keying
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class HamlibCatLines : public ::testing::TestWithParam<LinesCase> {};

// Told before the open, since hamlib sets the lines as it opens the port.
TEST_P(HamlibCatLines, AreToldBeforeTheOpen) {
  std::string why;
  ASSERT_TRUE(Key(GetParam().route, GetParam().port, {}, why)) << why;
  std::vector<std::string> expected = GetParam().calls;
  expected.push_back("ptt on");
  EXPECT_THAT(FakeHamlib::Calls(), ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Routes, HamlibCatLines,
    ::testing::Values(
        LinesCase{"SerialPortHoldsBothLow",
                  "hamlib:3073:/dev/ttyUSB0",
                  RIG_PORT_SERIAL,
                  {"rts_state=OFF", "dtr_state=OFF", "open"}},
        LinesCase{"NamedLinesAsNamed",
                  "hamlib:3073:/dev/ttyUSB0:19200:dtr=on:rts=off",
                  RIG_PORT_SERIAL,
                  {"serial_speed=19200", "rts_state=OFF", "dtr_state=ON", "open"}},
        LinesCase{"OneNamedTheOtherLow",
                  "hamlib:3073:/dev/ttyUSB0:RTS=ON",
                  RIG_PORT_SERIAL,
                  {"rts_state=ON", "dtr_state=OFF", "open"}},
        LinesCase{"NetworkModelHasNoLines", "hamlib:2:localhost:4532", RIG_PORT_NETWORK, {"open"}}),
    [](const auto& info) { return info.param.name; });

TEST(HamlibCatLinesNamed, OnAModelWithoutASerialPortFailTheOpeningAndSayWhy) {
  std::string why;
  EXPECT_FALSE(Key("hamlib:2:localhost:4532:rts=on", RIG_PORT_NETWORK, {}, why));
  EXPECT_THAT(why, HasSubstr("RTS and DTR are set only on a model that hamlib reaches through a "
                             "serial port"));
  EXPECT_THAT(FakeHamlib::Calls(), IsEmpty());
}

// A pseudo-terminal has no modem lines: hamlib fails to lower them and refuses the open. Lines
// left to the default are then left alone; lines the route named are not given up.
TEST(HamlibCatLinesRefused, DefaultLinesAreLeftAloneOnADeviceWithoutThem) {
  std::string why;
  ASSERT_TRUE(Key("hamlib:3073:/dev/null", RIG_PORT_SERIAL, {-RIG_EIO}, why)) << why;
  EXPECT_THAT(FakeHamlib::Calls(),
              ElementsAre("rts_state=OFF", "dtr_state=OFF", "open", "rts_state=Unset",
                          "dtr_state=Unset", "open", "ptt on"));
}

TEST(HamlibCatLinesRefused, NamedLinesAreNotGivenUp) {
  std::string why;
  EXPECT_FALSE(Key("hamlib:3073:/dev/null:dtr=off", RIG_PORT_SERIAL, {-RIG_EIO}, why));
  EXPECT_THAT(why, HasSubstr("opening the radio through hamlib model 3073 on /dev/null failed"));
  EXPECT_THAT(FakeHamlib::Calls(), ElementsAre("rts_state=OFF", "dtr_state=OFF", "open"));
}

// What set_ptt is told, and what the route makes of its failures: a lost way to the radio is
// opened again and asked once more; any other failure is not repeated. Keyed only when set_ptt
// said so.
struct PttCase {
  const char* name;
  std::deque<int> pttCodes;
  bool keyed;
  std::vector<std::string> calls;
  const char* why;
};

void PrintTo(const PttCase& c, std::ostream* os) { *os << c.name; }

class HamlibPtt : public ::testing::TestWithParam<PttCase> {};

TEST_P(HamlibPtt, KeysOnlyWhenSetPttSucceeded) {
  FakeHamlib::Reset(RIG_PORT_NETWORK);
  FakeHamlib::pttCodes = GetParam().pttCodes;
  const HamlibLibrary hamlib = FakeHamlib::Library();
  HamlibPttLine line(Route("hamlib:2:localhost:4532"), hamlib);
  std::string why;
  const bool keyed = KeyLine(line, why);
  EXPECT_EQ(keyed, GetParam().keyed) << why;
  EXPECT_THAT(why, HasSubstr(GetParam().why));
  EXPECT_THAT(FakeHamlib::Calls(), ElementsAreArray(GetParam().calls));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HamlibPtt,
    ::testing::Values(
        PttCase{"Keys", {}, true, {"open", "ptt on"}, ""},
        PttCase{"LostWayIsOpenedAgain", {-RIG_EIO}, true, {"open", "ptt on", "open", "ptt on"}, ""},
        PttCase{"LostAgainAfterReopening",
                {-RIG_EIO, -RIG_EIO},
                false,
                {"open", "ptt on", "open", "ptt on"},
                "keying through hamlib model 2 on localhost:4532 failed (IO error)"},
        PttCase{"RefusalIsNotRepeated",
                {-RIG_ERJCTED},
                false,
                {"open", "ptt on"},
                "keying through hamlib model 2 on localhost:4532 failed"},
        PttCase{"RadioThatDoesNotAnswerIsNotAskedAgain",
                {-RIG_ETIMEOUT},
                false,
                {"open", "ptt on"},
                "failed"}),
    [](const auto& info) { return info.param.name; });

// What get_ptt says of the radio, and what the route makes of its failures: a lost way to the
// radio is opened again and asked once more; a radio that cannot say is not asked; one that does
// not answer is left open, since closing it would drop no CAT PTT.
struct ReadBackCase {
  const char* name;
  std::deque<int> getCodes;
  PttLine::Reading reading;
  std::vector<std::string> calls;
};

void PrintTo(const ReadBackCase& c, std::ostream* os) { *os << c.name; }

class HamlibReadBack : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(HamlibReadBack, SaysWhatTheRadioSays) {
  FakeHamlib::Reset(RIG_PORT_NETWORK);
  FakeHamlib::getCodes = GetParam().getCodes;
  const HamlibLibrary hamlib = FakeHamlib::Library();
  HamlibPttLine line(Route("hamlib:2:localhost:4532"), hamlib);
  std::string why;
  ASSERT_TRUE(KeyLine(line, why)) << why;
  EXPECT_EQ(line.ReadBack(why), GetParam().reading) << why;
  EXPECT_THAT(FakeHamlib::Calls(), ElementsAreArray(GetParam().calls));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HamlibReadBack,
    ::testing::Values(
        ReadBackCase{"Keyed", {}, PttLine::Reading::kKeyed, {"open", "ptt on", "get ptt"}},
        ReadBackCase{"CannotSay",
                     {-RIG_ENAVAIL},
                     PttLine::Reading::kCannotAsk,
                     {"open", "ptt on", "get ptt"}},
        ReadBackCase{"LostWayIsOpenedAgain",
                     {-RIG_EIO},
                     PttLine::Reading::kKeyed,
                     {"open", "ptt on", "get ptt", "open", "get ptt"}}),
    [](const auto& info) { return info.param.name; });

TEST(HamlibReadBackAfterNoAnswer, AsksTheOpenRadioAgain) {
  FakeHamlib::Reset(RIG_PORT_NETWORK);
  FakeHamlib::getCodes = {-RIG_ETIMEOUT};
  const HamlibLibrary hamlib = FakeHamlib::Library();
  HamlibPttLine line(Route("hamlib:2:localhost:4532"), hamlib);
  std::string why;
  ASSERT_TRUE(KeyLine(line, why)) << why;
  EXPECT_EQ(line.ReadBack(why), PttLine::Reading::kFailed);
  EXPECT_THAT(why, HasSubstr("asking the radio's PTT through hamlib model 2 on localhost:4532 "
                             "failed (IO error)"));
  EXPECT_EQ(line.ReadBack(why), PttLine::Reading::kKeyed);
  EXPECT_THAT(FakeHamlib::Calls(), ElementsAre("open", "ptt on", "get ptt", "get ptt"));
}

TEST(HamlibPttSense, UnkeyingSetsPttOff) {
  FakeHamlib::Reset(RIG_PORT_NETWORK);
  const HamlibLibrary hamlib = FakeHamlib::Library();
  HamlibPttLine line(Route("hamlib:2:localhost:4532"), hamlib);
  std::string why;
  ASSERT_TRUE(KeyLine(line, why)) << why;
  ASSERT_TRUE(line.Set(false, why)) << why;
  EXPECT_THAT(FakeHamlib::Calls(), ElementsAre("open", "ptt on", "ptt off"));
}

}  // namespace
