// The library's state as the exported functions use it, with portio.ini read through a
// stand-in: a file that cannot be read, one that routes a port, none at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "portlib/PortLibrary.h"
#include "portlib/SystemConfigReader.h"
#include "tests/portlib/ScriptedPttLine.h"
#include "tests/portlib/TraceLines.h"
#include "tests/support/TempFolder.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr uint16_t kControl = 0x37A;

// Gives what it was told to, and counts the reads.
class StandInReader : public ConfigReader {
 public:
  StandInReader(Outcome outcome, std::string textOrWhy)
      : outcome_(outcome), textOrWhy_(std::move(textOrWhy)) {}

  Outcome Read(const std::string&, std::string& text, std::string& why) override {
    ++reads;
    (outcome_ == Outcome::kRead ? text : why) = textOrWhy_;
    return outcome_;
  }

  int reads = 0;

 private:
  Outcome outcome_;
  std::string textOrWhy_;
};

class PortLibraryConfig : public ::testing::Test {
 protected:
  // The variable would simulate every port, whatever the file says.
  void SetUp() override { ASSERT_EQ(std::getenv(PortLibrary::kTraceVariable), nullptr); }

  PortLibrary& Library(ConfigReader::Outcome outcome, std::string textOrWhy,
                       RetryPolicy retry = {}) {
    reader = std::make_shared<StandInReader>(outcome, std::move(textOrWhy));
    library = std::make_unique<PortLibrary>(
        [this](Severity, const std::string& line) { lines.push_back(line); }, std::move(retry),
        "/etc/x/portio.ini", reader);
    return *library;
  }

  uint8_t Read(uint16_t address) {
    return library->With([address](PortBank& bank) { return bank.ReadByte(address); });
  }
  void Write(uint16_t address, uint8_t value) {
    library->With([=](PortBank& bank) { bank.WriteByte(address, value); });
  }

  TempFolder folder;
  std::shared_ptr<StandInReader> reader;
  std::unique_ptr<PortLibrary> library;
  std::vector<std::string> lines;
};

// Any port may be routed by a file the library cannot read: none is keyed by a guess.
TEST_F(PortLibraryConfig, FileThatCannotBeReadLeavesEveryPortAbsentAndSaysWhyOnce) {
  Library(ConfigReader::Outcome::kFailed, "Permission denied");
  Write(kControl, 0xCF);
  EXPECT_EQ(Read(kControl), 0xFF);
  EXPECT_EQ(Read(0x2FA), 0xFF);
  const RouteDescription lpt1 = library->Describe(0x378);
  EXPECT_FALSE(lpt1.answers);
  EXPECT_EQ(lpt1.text, "absent: /etc/x/portio.ini cannot be read (Permission denied)");
  const PttLineReport line = library->PttLineState(kControl);
  EXPECT_EQ(line.state, PttLineReport::State::kDown);
  EXPECT_EQ(line.why, lpt1.text);
  EXPECT_EQ(reader->reads, 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0],
            "/etc/x/portio.ini cannot be read (Permission denied); every port is left absent, "
            "since it may route any");
  EXPECT_THAT(lines[1], HasSubstr("LPT1 (0x0378) is absent (/etc/x/portio.ini cannot be read "
                                  "(Permission denied))"));
  EXPECT_THAT(library->NamedPorts(), ElementsAre(0x378, 0x278, 0x3BC));
}

// Such a line may have meant any port; the one it meant would otherwise fall back to the real
// parallel port and key a radio on a route nobody named.
TEST_F(PortLibraryConfig, LineThatNamesNoPortLeavesEveryPortWithoutItsOwnRouteAbsent) {
  const std::string trace = folder.Path() + "ptt.trace";
  for (const std::string bad : {"LTP1 = parallel", "LPT1 parallel", "LPT4.Tail = 300"}) {
    SCOPED_TRACE(bad);
    lines.clear();
    Library(ConfigReader::Outcome::kRead, "LPT2=simulated:" + trace + "\n" + bad + "\n");
    for (const uint16_t base : {0x378, 0x3BC, 0x2F8}) {
      const RouteDescription route = library->Describe(base);
      EXPECT_FALSE(route.answers);
      EXPECT_THAT(route.text, HasSubstr("absent: /etc/x/portio.ini line 2: "));
      EXPECT_THAT(route.text, HasSubstr("the line may have meant this port"));
    }
    Write(0x27A, 0xCF);
    EXPECT_EQ(Read(0x27A), 0xCF) << "a port with a route line of its own keeps it";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                              return line.find(
                                         "every port without a route line of its own is "
                                         "left absent") != std::string::npos;
                            }),
              1);
  }
}

TEST_F(PortLibraryConfig, FileThatIsReadRoutesItsPortsAndListsThem) {
  const std::string trace = folder.Path() + "ptt.trace";
  Library(ConfigReader::Outcome::kRead, "0x2F8=simulated:" + trace + "\nLPT2=cm108:x:9\n");
  Write(0x2FA, 0xCF);
  EXPECT_EQ(Read(0x2FA), 0xCF);
  EXPECT_THAT(library->NamedPorts(), ElementsAre(0x378, 0x278, 0x3BC, 0x2F8));
  EXPECT_THAT(lines, ::testing::Contains(HasSubstr("portio.ini line 2: the GPIO pin \"9\"")));
  EXPECT_THAT(lines, ::testing::Contains("routes of 0x02F8 read from /etc/x/portio.ini"));
  EXPECT_FALSE(library->Describe(0x278).answers);
}

// The line is dropped once it has been keyed for its limit, and said so; a drop before the
// limit stops the timer.
TEST_F(PortLibraryConfig, TransmitLimitDropsTheLineAndSaysWhere) {
  const std::string trace = folder.Path() + "ptt.trace";
  Library(ConfigReader::Outcome::kRead,
          "LPT1=simulated:" + trace + "\nLPT1.TransmitLimit = 0.05\n");
  const auto saidLimit = [this] {
    return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find("transmit limit") != std::string::npos;
    });
  };
  Write(kControl, 0xCF);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Read(kControl) != 0xCB && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(Read(kControl), 0xCB);
  // Said on the limiter's thread under the library's lock, which Read took after it.
  EXPECT_THAT(lines, ::testing::Contains(
                         "LPT1 (0x0378): the PTT line was keyed for its transmit limit of 0.05 s "
                         "(/etc/x/portio.ini line 2) and has been dropped"));
  PttLineReport line = library->PttLineState(kControl);
  EXPECT_EQ(line.state, PttLineReport::State::kDown);
  EXPECT_EQ(line.why, "dropped at its transmit limit of 0.05 s");

  Write(kControl, 0xCF);
  Write(kControl, 0xCB);
  EXPECT_THAT(library->PttLineState(kControl).why, ::testing::IsEmpty())
      << "the program's own drop";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(library->With([this, &saidLimit](PortBank&) { return saidLimit(); }), 1);
}

// The line stays up for the tail after the program drops it, while the register reads as the
// program wrote it; a keying within the tail keeps it up, and unloading makes the held drop.
TEST_F(PortLibraryConfig, TailHoldsTheLineAfterTheDrop) {
  const std::string trace = folder.Path() + "ptt.trace";
  const auto lastControlWrite = [this] {
    std::vector<TraceLine> traced;
    EXPECT_TRUE(ParseTrace(folder.ReadFile("ptt.trace"), traced));
    std::string last;
    for (const TraceLine& line : traced) {
      if (line.access.rfind("W 0x037A", 0) == 0) last = line.access;
    }
    return last;
  };
  Library(ConfigReader::Outcome::kRead, "LPT1=simulated:" + trace + "\nLPT1.Tail = 50\n");
  Write(kControl, 0xCF);
  Write(kControl, 0xCB);
  EXPECT_EQ(Read(kControl), 0xCB);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (lastControlWrite() != "W 0x037A 0xCB" && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(lastControlWrite(), "W 0x037A 0xCB") << "the tail never ended";

  // Windows removes no file that is still open.
  library.reset();
  std::filesystem::remove(trace);
  Library(ConfigReader::Outcome::kRead, "LPT1=simulated:" + trace + "\nLPT1.Tail = 10000\n");
  Write(kControl, 0xCF);
  Write(kControl, 0xCB);
  EXPECT_EQ(lastControlWrite(), "W 0x037A 0xCF") << "the line did not stay up";
  EXPECT_EQ(library->PttLineState(kControl).state, PttLineReport::State::kDown)
      << "held for its tail, the line is the library's to drop";
  Write(kControl, 0xCF);
  Write(kControl, 0xCB);
  EXPECT_EQ(lastControlWrite(), "W 0x037A 0xCF");
  library.reset();
  EXPECT_EQ(lastControlWrite(), "W 0x037A 0xCB");
  std::vector<TraceLine> traced;
  ASSERT_TRUE(ParseTrace(folder.ReadFile("ptt.trace"), traced));
  EXPECT_EQ(std::count_if(traced.begin(), traced.end(),
                          [](const TraceLine& line) { return line.access == "W 0x037A 0xCB"; }),
            1)
      << "dropped within the tail";
}

// A keying whose command timed out reached the radio late, after the unkeying that followed
// it was lost: nothing accesses the port again (the program has shown its box), and the
// library's own timer gets the line down and confirms it by a read.
TEST_F(PortLibraryConfig, KeyingThatArrivesLateIsDroppedWithoutAnotherAccess) {
  RetryPolicy retry;
  retry.dropAgain = std::chrono::milliseconds(20);
  Library(ConfigReader::Outcome::kRead, "LPT1=serial:/dev/ttyUSB-none:RTS\n", retry);
  auto script = std::make_shared<ScriptedPttLine::Script>();
  library->WrapLinesWith(
      [script](std::unique_ptr<PttLine>) { return std::make_unique<ScriptedPttLine>(script); });
  // The keying reaches the radio though it timed out; its own unkeying and the route's three
  // drops are lost.
  script->commands = {ScriptedPttLine::Command::kFailsButReaches};
  script->commands.insert(script->commands.end(), 4, ScriptedPttLine::Command::kFails);
  Write(kControl, 0xCF);
  EXPECT_EQ(Read(kControl), 0xCB) << "a keying that failed reads unkeyed";
  const auto keyed = [&script] {
    const std::lock_guard<std::mutex> lock(script->mutex);
    return script->keyed;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (keyed() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(keyed()) << "the line was never dropped";
  const PttLineReport line = library->PttLineState(kControl);
  EXPECT_EQ(line.state, PttLineReport::State::kDown);
  EXPECT_THAT(line.why, ::testing::IsEmpty());
  EXPECT_EQ(library->With([this](PortBank&) {
    return std::count_if(lines.begin(), lines.end(), [](const std::string& said) {
      return said.find("PTT is down again: dropped, it reads down") != std::string::npos;
    });
  }),
            1);
}

struct ReadCase {
  const char* name;
  const char* file;  // written into the folder first when not null
  const char* path;  // in the folder
  ConfigReader::Outcome outcome;
  const char* text;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SystemConfigRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SystemConfigRead, TellsAMissingFileFromOneThatCannotBeRead) {
  TempFolder folder;
  if (GetParam().file != nullptr) folder.WriteFile("portio.ini", GetParam().file);
  std::string text;
  std::string why;
  EXPECT_EQ(SystemConfigReader().Read(folder.Path() + GetParam().path, text, why),
            GetParam().outcome)
      << why;
  EXPECT_EQ(text, GetParam().text);
  EXPECT_EQ(why.empty(), GetParam().outcome != ConfigReader::Outcome::kFailed) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SystemConfigRead,
    ::testing::Values(ReadCase{"Missing", nullptr, "portio.ini", ConfigReader::Outcome::kMissing,
                               ""},
                      ReadCase{"ReadByteForByte", "LPT1=parallel\r\n\xEF\xBB\xBF", "portio.ini",
                               ConfigReader::Outcome::kRead, "LPT1=parallel\r\n\xEF\xBB\xBF"},
                      ReadCase{"AFolder", nullptr, "", ConfigReader::Outcome::kFailed, ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
