/*
 * Tests SettingsStore::SaveSettings, which writes a SettingsRecord as sixteen CRLF lines in a
 * fixed order: filepath0 to 6, btnText0 to 6, PTTPort and PTTDelay. Saved files are read back
 * through LoadSettings or ReadRecord to show that values keep every byte. Faults injected at each
 * file-system step must raise IOError and leave the old file whole, with no extra file and no open
 * handle. Values with a line break raise UnstorableSettings before anything is written.
 */
#include <gtest/gtest.h>

#include "platform/runtime/IOError.h"
#include "tests/settings/SettingsFixture.h"

namespace {

// Each slot gets values of its own so a misplaced line would show; the delay "0250" has a leading
// zero to show it is written as text.
SettingsRecord SampleRecord() {
  SettingsRecord record;
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    record.paths[slot] = "/home/op/msg" + std::to_string(slot) + ".wav";
    record.captions[slot] = "M" + std::to_string(slot);
  }
  record.pttEnabled = true;
  record.port = PttPort::LPT2;
  record.delayText = "0250";
  return record;
}

const char kSampleFile[] =
    "filepath0=/home/op/msg0.wav\r\nfilepath1=/home/op/msg1.wav\r\n"
    "filepath2=/home/op/msg2.wav\r\nfilepath3=/home/op/msg3.wav\r\n"
    "filepath4=/home/op/msg4.wav\r\nfilepath5=/home/op/msg5.wav\r\n"
    "filepath6=/home/op/msg6.wav\r\n"
    "btnText0=M0\r\nbtnText1=M1\r\nbtnText2=M2\r\nbtnText3=M3\r\nbtnText4=M4\r\n"
    "btnText5=M5\r\nbtnText6=M6\r\n"
    "PTTPort=LPT2\r\nPTTDelay=0250\r\n";

// The listing shows that no file other than settings.ini is left behind.
TEST(SaveSettingsTest, WritesTheSixteenLinesExactly) {
  SettingsFixture f;
  f.store.SaveSettings(SampleRecord());
  EXPECT_EQ(f.ReadSettings(), kSampleFile);
  EXPECT_EQ(f.folder.Listing(), "settings.ini");
}

struct PortCase {
  const char* name;
  bool enabled;
  PttPort port;
  const char* line;
};

void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }

class SavePortLineTest : public testing::TestWithParam<PortCase> {};

// The search includes the CRLF before the line and the "PTTDelay=" after it, so it also pins the
// line to its place just before the delay.
TEST_P(SavePortLineTest, PortLineFollowsTheSwitchAndTheSelection) {
  SettingsFixture f;
  SettingsRecord record = SampleRecord();
  record.pttEnabled = GetParam().enabled;
  record.port = GetParam().port;
  f.store.SaveSettings(record);
  EXPECT_NE(f.ReadSettings().find(std::string("\r\n") + GetParam().line + "\r\nPTTDelay="),
            std::string::npos);
}

// With the switch off the line is "PTTPort=None", whichever port is selected.
INSTANTIATE_TEST_SUITE_P(
    Ports, SavePortLineTest,
    testing::Values(PortCase{"Lpt1", true, PttPort::LPT1, "PTTPort=LPT1"},
                    PortCase{"Lpt2", true, PttPort::LPT2, "PTTPort=LPT2"},
                    PortCase{"OffWithLpt1", false, PttPort::LPT1, "PTTPort=None"},
                    PortCase{"OffWithLpt2", false, PttPort::LPT2, "PTTPort=None"}),
    [](const auto& info) { return std::string(info.param.name); });

// Read back through a load, NUL and 0xFF bytes, an "=" inside a value, blanks at a caption's ends
// and an empty path all come back unchanged; LPT2 gives the address 0x278.
TEST(SaveSettingsTest, RoundTripKeepsEveryByte) {
  SettingsFixture f;
  SettingsRecord record = SampleRecord();
  record.paths[2] = "/with=equals/and spaces/\xc3\xa9t\xc3\xa9.wav";
  record.paths[5] = "";
  record.captions[0] = std::string("\0\xff\xfe", 3);
  record.captions[4] = " padded ";
  record.captions[6] = "=";
  f.store.SaveSettings(record);
  f.Load();
  EXPECT_TRUE(f.dialogs.messages.empty());
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    EXPECT_EQ(f.state.paths[slot], record.paths[slot]) << slot;
    EXPECT_EQ(f.state.captions[slot], record.captions[slot]) << slot;
  }
  EXPECT_EQ(f.state.ptt.Enabled, true);
  EXPECT_EQ(f.state.ptt.Delay, 250);
  EXPECT_EQ(f.state.ptt.PortName, "LPT2");
  EXPECT_EQ(f.state.portAddress, 0x278);
}

// The complete load replaces the earlier 0x378 with 0, since "None" gives no address.
TEST(SaveSettingsTest, PttOffReadsBackAsOffWithoutPort) {
  SettingsFixture f;
  SettingsRecord record = SampleRecord();
  record.pttEnabled = false;
  f.store.SaveSettings(record);
  f.state.portAddress = 0x378;
  f.Load();
  EXPECT_FALSE(f.state.ptt.Enabled);
  EXPECT_EQ(f.state.portAddress, 0);
}

// The empty delay is written as it is, and the reload fails only at the last line. The fifteen
// lines before it apply (caption 6, port LPT2, PTT on), while the delay keeps 40 and the address
// keeps 0x378, since a failed load does not recompute it.
TEST(SaveSettingsTest, EmptyDelayIsWrittenAndTheReloadFailsAtIt) {
  SettingsFixture f;
  SettingsRecord record = SampleRecord();
  record.delayText = "";
  f.state.ptt.Delay = 40;
  f.state.portAddress = 0x378;
  f.store.SaveSettings(record);
  EXPECT_TRUE(f.ReadSettings().ends_with("PTTPort=LPT2\r\nPTTDelay=\r\n"));
  f.Load();
  EXPECT_EQ(f.LoadFailures(), 1u);
  EXPECT_EQ(f.state.captions[6], "M6");
  EXPECT_EQ(f.state.ptt.PortName, "LPT2");
  EXPECT_TRUE(f.state.ptt.Enabled);
  EXPECT_EQ(f.state.ptt.Delay, 40);
  EXPECT_EQ(f.state.portAddress, 0x378);
}

using Op = FaultyFileSystem::Operation;

struct FaultCase {
  const char* name;
  Op operation;
  // Which call of the operation fails, counting from 1.
  int nthCall;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class SaveSettingsFaultTest : public testing::TestWithParam<FaultCase> {};

// Each fault raises IOError with ENOSPC. Afterwards the old file is unchanged, it is the only file
// in the folder, no handle is open, and a save shows no box.
TEST_P(SaveSettingsFaultTest, FailedSaveRaisesAndKeepsTheOldFileWhole) {
  SettingsFixture f;
  f.WriteSettings("btnText0=Old\r\n");
  f.fileSystem.FailOn(GetParam().operation, GetParam().nthCall, ENOSPC);
  EXPECT_THROW(f.store.SaveSettings(SampleRecord()), IOError);
  EXPECT_EQ(f.ReadSettings(), "btnText0=Old\r\n");
  EXPECT_EQ(f.folder.Listing(), "settings.ini");
  EXPECT_EQ(f.fileSystem.openHandles, 0);
  EXPECT_TRUE(f.dialogs.messages.empty());
}

// One row for each step of a save: creating the file beside the old one, writing (the first, the
// 17th and the 32nd write call), syncing, closing and replacing.
INSTANTIATE_TEST_SUITE_P(
    Faults, SaveSettingsFaultTest,
    testing::Values(FaultCase{"Create", Op::CreateBeside, 1}, FaultCase{"FirstWrite", Op::Write, 1},
                    FaultCase{"WriteHalfWay", Op::Write, 17}, FaultCase{"LastWrite", Op::Write, 32},
                    FaultCase{"Sync", Op::Sync, 1}, FaultCase{"Close", Op::Close, 1},
                    FaultCase{"Replace", Op::Replace, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Without escapes in the format, the rest of such a value would be read as lines of their own.
TEST(SaveSettingsTest, ValueWithALineBreakRaisesBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    void (*spoil)(SettingsRecord&);
  };
  // Each row puts an LF or a CRLF into one path, caption or delay.
  const Case cases[] = {
      {"path with LF", [](SettingsRecord& r) { r.paths[3] = "/a.wav\nPTTPort=None"; }},
      {"path with CR LF", [](SettingsRecord& r) { r.paths[0] = "/a.wav\r\nfilepathA="; }},
      {"caption with LF", [](SettingsRecord& r) { r.captions[6] = "CQ\n"; }},
      {"delay with CR LF", [](SettingsRecord& r) { r.delayText = "250\r\nPTTPort=None"; }},
  };
  // Each case gets a fresh fixture; the old file must stay as it was, with no extra file and no
  // open handle.
  for (const Case& c : cases) {
    SettingsFixture f;
    f.WriteSettings("btnText0=Old\r\n");
    SettingsRecord record = SampleRecord();
    c.spoil(record);
    EXPECT_THROW(f.store.SaveSettings(record), UnstorableSettings) << c.name;
    EXPECT_EQ(f.ReadSettings(), "btnText0=Old\r\n") << c.name;
    EXPECT_EQ(f.folder.Listing(), "settings.ini") << c.name;
    EXPECT_EQ(f.fileSystem.openHandles, 0) << c.name;
  }
}

// The reader takes a CR that is not right before the LF as part of its line, so such a CR is
// stored as it is, at the end of a value too.
TEST(SaveSettingsTest, LoneCrInAValueReadsBackByteForByte) {
  SettingsFixture f;
  SettingsRecord record = SampleRecord();
  // "CQ\r" is written as "CQ\r\r\n"; the reader drops only the CR right before the LF, which
  // leaves "CQ\r".
  record.paths[6] = "/a\r.wav";
  record.captions[0] = "CQ\r";
  record.captions[1] = "\r";
  f.store.SaveSettings(record);
  const SettingsRecord again = f.store.ReadRecord();
  EXPECT_EQ(again.paths, record.paths);
  EXPECT_EQ(again.captions, record.captions);
}

// This store points at a folder that does not exist; the save raises and creates nothing in the
// fixture's folder.
TEST(SaveSettingsFolderTest, MissingFolderRaises) {
  SettingsFixture f;
  const SettingsStore store(f.fileSystem, f.dialogs, f.folder.Path() + "gone/");
  EXPECT_THROW(store.SaveSettings(SampleRecord()), IOError);
  EXPECT_EQ(f.folder.Listing(), "");
}

}  // namespace
