/*
 * Tests the simulated port bank and the port library's use of it. They cover the value each
 * address reads before any write, reading back the last write at each address, the trace file's
 * one line per access in order, appending to an existing trace, the exact line format, and the
 * announcement made when the trace variable is set. Trace files live in a temporary folder; tests
 * that do not look at tracing pass an empty path.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "portlib/PortLibrary.h"
#include "portlib/SimulatedPortBank.h"
#include "tests/portlib/TraceLines.h"
#include "tests/support/TempFolder.h"

using ::testing::ElementsAre;

namespace {

struct IdleCase {
  const char* name;
  uint16_t address;
  uint8_t value;
};

void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.name; }

class SimulatedIdleValue : public ::testing::TestWithParam<IdleCase> {};

// Each case builds a fresh bank, so the read gives the value it starts with; addresses outside the
// listed ports, down to 0x0000 and up to 0xFFFF, read 0xFF.
TEST_P(SimulatedIdleValue, ReadsBeforeAnyWrite) {
  TraceFile noTrace("");
  SimulatedPortBank bank(noTrace);
  EXPECT_EQ(bank.ReadByte(GetParam().address), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SimulatedIdleValue,
    ::testing::Values(IdleCase{"Lpt1Data", 0x378, 0x00}, IdleCase{"Lpt1Status", 0x379, 0x7F},
                      IdleCase{"Lpt1ControlPttClear", 0x37A, 0xCB},
                      IdleCase{"Lpt1EppAddress", 0x37B, 0xFF}, IdleCase{"Lpt2Data", 0x278, 0x00},
                      IdleCase{"Lpt2Control", 0x27A, 0xCB}, IdleCase{"MonoStatus", 0x3BD, 0x7F},
                      IdleCase{"MonoControl", 0x3BE, 0xCB}, IdleCase{"BelowLpt1", 0x377, 0xFF},
                      IdleCase{"Zero", 0x0000, 0xFF}, IdleCase{"Top", 0xFFFF, 0xFF}),
    [](const auto& info) { return info.param.name; });

TEST(SimulatedPortBank, ReadsBackTheLastWriteAtEachAddress) {
  TraceFile noTrace("");
  SimulatedPortBank bank(noTrace);
  // 0x37A is written twice so that only the later value, 0xCB, may read back.
  bank.WriteByte(0x37A, 0xCF);
  bank.WriteByte(0x0000, 0x12);
  bank.WriteByte(0xFFFF, 0x34);
  bank.WriteByte(0x37A, 0xCB);
  EXPECT_EQ(bank.ReadByte(0x37A), 0xCB);
  EXPECT_EQ(bank.ReadByte(0x0000), 0x12);
  EXPECT_EQ(bank.ReadByte(0xFFFF), 0x34);
  // 0x378 was never written, so it must still read its starting 0x00; a write that spilled onto a
  // neighbouring address would show here.
  EXPECT_EQ(bank.ReadByte(0x378), 0x00) << "a neighbour changed";
}

TEST(SimulatedPortBank, TracesEveryAccessAsOneLineInOrder) {
  TempFolder folder;
  const std::string path = folder.Path() + "ptt.trace";
  {
    TraceFile trace(path);
    ASSERT_TRUE(trace.IsOpen()) << trace.OpenError();
    SimulatedPortBank bank(trace);
    // The keying sequence: read control, set PTT, release it.
    const uint8_t control = bank.ReadByte(0x37A);
    bank.WriteByte(0x37A, control | 4);
    bank.ReadByte(0x37A);
    bank.WriteByte(0x37A, control);
    // An address with no port is traced as well, with the 0xFF it reads.
    bank.ReadByte(0xFFFF);
  }
  // The trace and bank were destroyed when the block above closed, so the file is read only after
  // that.
  std::vector<TraceLine> lines;
  ASSERT_TRUE(ParseTrace(folder.ReadFile("ptt.trace"), lines)) << folder.ReadFile("ptt.trace");
  EXPECT_THAT(Accesses(lines), ElementsAre("R 0x037A 0xCB", "W 0x037A 0xCF", "R 0x037A 0xCF",
                                           "W 0x037A 0xCB", "R 0xFFFF 0xFF"));
  // Times may repeat from one line to the next, but they never go backwards.
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_LE(lines[i - 1].microseconds, lines[i].microseconds) << "line " << i;
  }
}

TEST(SimulatedPortBank, TraceAppendsToWhatTheFileHeld) {
  TempFolder folder;
  // A line already in the file must survive: the new access is added after it.
  folder.WriteFile("ptt.trace", "1 W 0x0378 0x01\n");
  {
    TraceFile trace(folder.Path() + "ptt.trace");
    SimulatedPortBank bank(trace);
    bank.WriteByte(0x378, 0x02);
  }
  std::vector<TraceLine> lines;
  ASSERT_TRUE(ParseTrace(folder.ReadFile("ptt.trace"), lines));
  EXPECT_THAT(Accesses(lines), ElementsAre("W 0x0378 0x01", "W 0x0378 0x02"));
}

TEST(TraceFile, LineFormat) {
  // The address is padded to four uppercase hex digits and the value to two; the time is written
  // unpadded, and the line ends in a newline.
  EXPECT_EQ(TraceFile::FormatLine(123456789, TraceFile::Access::kWrite, 0x37A, 0xCF),
            "123456789 W 0x037A 0xCF\n");
  EXPECT_EQ(TraceFile::FormatLine(0, TraceFile::Access::kRead, 0x5, 0x0), "0 R 0x0005 0x00\n");
}

struct AnnouncementCase {
  const char* name;
  bool traceOpens;
  const char* trace;  // how the line ends, %s being the trace file
};

void PrintTo(const AnnouncementCase& c, std::ostream* os) { *os << c.name; }

class SimulatedAnnouncement : public ::testing::TestWithParam<AnnouncementCase> {};

// The fault: a trace variable left set in a profile or a launcher silently replaced real
// keying.
TEST_P(SimulatedAnnouncement, EachPortSaysAtItsFirstUseThatItKeysNothing) {
  TempFolder folder;
  // A folder that does not exist makes the trace impossible to open, which is the second case.
  const std::string path =
      GetParam().traceOpens ? folder.Path() + "ptt.trace" : folder.Path() + "none/ptt.trace";
  ::setenv(PortLibrary::kTraceVariable, path.c_str(), 1);
  std::vector<std::string> diagnostics;
  // Diagnostics are kept as plain lines, and their severity is ignored.
  PortLibrary library([&](Severity, const std::string& line) { diagnostics.push_back(line); });
  library.With([](PortBank& bank) { bank.WriteByte(0x37A, 0xCF); });
  const auto control = library.With([](PortBank& bank) { return bank.ReadByte(0x37A); });
  // Two uses of LPT1 and one of LPT2 must give exactly one announcement each, in order of first
  // use.
  library.With([](PortBank& bank) { return bank.ReadByte(0x278); });
  // The description carries the same reason, prefixed with "simulated: ", and says the route
  // answers.
  const RouteDescription route = library.Describe(0x378);
  ::unsetenv(PortLibrary::kTraceVariable);

  EXPECT_EQ(control, 0xCF);
  std::string trace = GetParam().trace;
  // "%s" in the case text becomes this run's trace path, which changes with each temporary folder.
  trace.replace(trace.find("%s"), 2, path);
  const std::string why = "TALMONA_PORTIO_TRACE is set, so no transmitter is keyed; " + trace;
  EXPECT_THAT(diagnostics, ElementsAre("LPT1 (0x0378) is simulated, not a real port: " + why,
                                       "LPT2 (0x0278) is simulated, not a real port: " + why));
  EXPECT_TRUE(route.answers);
  EXPECT_EQ(route.text, "simulated: " + why);
}

INSTANTIATE_TEST_SUITE_P(
    Traces, SimulatedAnnouncement,
    ::testing::Values(AnnouncementCase{"Traced", true, "every access is traced to %s"},
                      AnnouncementCase{"TraceCannotBeOpened", false,
                                       "the trace file %s cannot be opened (No such file or "
                                       "directory), so nothing is traced"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
