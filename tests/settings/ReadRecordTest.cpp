/*
 * Tests SettingsStore::ReadRecord, which reads settings.ini into a SettingsRecord that
 * SaveSettings can write back. The tests check that a file written by the dialog survives a read
 * and rewrite byte for byte, and that a missing file gives defaults without creating the file. A
 * failing line raises SettingsLoadError instead of showing a box, and a PTTPort value a rewrite
 * could not reproduce raises UnwritableSettings.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "tests/settings/SettingsFixture.h"

namespace {

// A file as the configuration dialog writes it, with values a rewrite must keep to the byte:
// a delay with leading zeros, UTF-8, an "=" in a path, blanks at a caption's ends.
const char kDialogFile[] =
    "filepath0=/home/op/cq.wav\r\nfilepath1=/home/op/a=b/r\xc3\xa9ponse.wav\r\nfilepath2=\r\n"
    "filepath3=\r\nfilepath4=\r\nfilepath5=\r\nfilepath6=/home/op/test.wav\r\n"
    "btnText0=CQ\r\nbtnText1= 59 TU \r\nbtnText2=Msg 3\r\nbtnText3=\r\nbtnText4=QRZ?\r\n"
    "btnText5=QRX\r\nbtnText6=T\xc3\xa9st\r\nPTTPort=LPT2\r\nPTTDelay=0250\r\n";

// The delay is kept as text, so "0250" keeps its leading zero through the rewrite; neither the
// read nor the save shows a box.
TEST(ReadRecordTest, WrittenBackTheFileIsTheSameToTheByte) {
  SettingsFixture f;
  f.WriteSettings(kDialogFile);
  f.store.SaveSettings(f.store.ReadRecord());
  EXPECT_EQ(f.ReadSettings(), kDialogFile);
  EXPECT_EQ(f.dialogs.messages.size(), 0u);
}

// The defaults are DefaultCaption for each slot, empty paths, PTT off and delay "0"; reading
// leaves no file behind.
TEST(ReadRecordTest, MissingFileIsAFreshStart) {
  SettingsFixture f;
  const SettingsRecord record = f.store.ReadRecord();
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    EXPECT_EQ(record.captions[slot], DefaultCaption(slot));
    EXPECT_EQ(record.paths[slot], "");
  }
  EXPECT_FALSE(record.pttEnabled);
  EXPECT_EQ(record.delayText, "0");
  EXPECT_FALSE(f.folder.Exists("settings.ini"));
}

// FileMissing() being false tells this failure apart from a missing file; the message names the
// line and its reason.
TEST(ReadRecordTest, FileThatFailsPartWayIsRefusedWithItsLine) {
  SettingsFixture f;
  f.WriteSettings("filepath0=/a.wav\r\nfilepathx=/b.wav\r\nPTTPort=LPT1\r\n");
  try {
    f.store.ReadRecord();
    FAIL() << "read a file that fails at line 2";
  } catch (const SettingsLoadError& error) {
    EXPECT_FALSE(error.FileMissing());
    EXPECT_NE(std::string(error.what()).find("line 2: slot is not a digit: 'x'"), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(f.dialogs.messages.size(), 0u) << "a read shows no box";
}

// writable false means ReadRecord must throw; port is only checked when enabled is true.
struct PortCase {
  const char* name;
  const char* file;
  bool writable;
  bool enabled;
  PttPort port;
};

void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }

class ReadRecordPortTest : public testing::TestWithParam<PortCase> {};

// Every port the file's line can hold is kept; any other text would be lost by a rewrite.
TEST_P(ReadRecordPortTest, PortIsKeptOrRefused) {
  SettingsFixture f;
  f.WriteSettings(GetParam().file);
  if (!GetParam().writable) {
    EXPECT_THROW(f.store.ReadRecord(), UnwritableSettings);
    return;
  }
  const SettingsRecord record = f.store.ReadRecord();
  EXPECT_EQ(record.pttEnabled, GetParam().enabled);
  // When PTT is off, the record's port is not checked.
  if (record.pttEnabled) {
    EXPECT_EQ(record.port, GetParam().port);
  }
}

// Unlike a load, which takes "lpt1" or "LPT1 " as a port name, the record refuses both. A file
// with no PTTPort line reads here as PTT off, whereas a load turns PTT on in that case.
INSTANTIATE_TEST_SUITE_P(
    Ports, ReadRecordPortTest,
    testing::Values(PortCase{"Lpt1", "PTTPort=LPT1\r\n", true, true, PttPort::LPT1},
                    PortCase{"Lpt2", "PTTPort=LPT2\r\n", true, true, PttPort::LPT2},
                    PortCase{"None", "PTTPort=None\r\n", true, false, PttPort::LPT1},
                    PortCase{"NoPortLineIsNoPort", "btnText0=CQ\r\n", true, false, PttPort::LPT1},
                    PortCase{"LastLineWins", "PTTPort=None\r\nPTTPort=LPT2\r\n", true, true,
                             PttPort::LPT2},
                    PortCase{"OtherCase", "PTTPort=lpt1\r\n", false, false, PttPort::LPT1},
                    PortCase{"TrailingBlank", "PTTPort=LPT1 \r\n", false, false, PttPort::LPT1}),
    [](const auto& info) { return info.param.name; });

}  // namespace
