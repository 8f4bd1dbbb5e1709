#include <gtest/gtest.h>
#include <sndfile.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "recorder/session/TakeSaver.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

namespace {

using Op = FaultyFileSystem::Operation;

// settings.ini as the configuration dialog writes it, slot 0 naming cq.wav in the folder (put
// in place of @), slot 2 naming nothing; the values a rewrite must keep to the byte include a
// delay with leading zeros, UTF-8, blanks at a caption's ends and a lone CR, which a hand edit
// may leave.
std::string DialogFile(const std::string& folder, const std::string& slot2Path = "") {
  return "filepath0=" + folder +
         "cq.wav\r\nfilepath1=/home/op/r\xc3\xa9ponse.wav\r\nfilepath2=" + slot2Path +
         "\r\nfilepath3=\r\nfilepath4=\r\nfilepath5=\r\nfilepath6=\r\n"
         "btnText0=CQ\r\nbtnText1= 59 TU \r\nbtnText2=AGN?\r\nbtnText3=Msg 4\r\nbtnText4=\r\n"
         "btnText5=QR\rX\r\nbtnText6=T\xc3\xa9st\r\nPTTPort=LPT1\r\nPTTDelay=0250\r\n";
}

Take ShortTake(int16_t level) { return Take{{0, level, static_cast<int16_t>(-level), 7}, 22050}; }

// The file's samples, and its format as libsndfile reads it.
struct Decoded {
  std::vector<int16_t> samples;
  SF_INFO info{};
};

Decoded Decode(const std::string& path) {
  Decoded decoded;
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &decoded.info);
  if (file == nullptr) return decoded;
  decoded.samples.resize(static_cast<size_t>(decoded.info.frames * decoded.info.channels));
  sf_read_short(file, decoded.samples.data(), static_cast<sf_count_t>(decoded.samples.size()));
  sf_close(file);
  return decoded;
}

struct TakeSaverTest : testing::Test {
  TempFolder folder;
  FaultyFileSystem fileSystem;
  ScriptedDialogs dialogs;
  SettingsStore store{fileSystem, dialogs, folder.Path()};
  TakeSaver saver{fileSystem, store, folder.Path()};

  std::string Settings() const { return folder.ReadFile("settings.ini"); }
  std::string SlotThreeFile() const { return folder.Path() + "messages/slot3.wav"; }
};

TEST_F(TakeSaverTest, SlotWithoutAFileGetsOneInMessagesAndSettingsNameIt) {
  folder.WriteFile("settings.ini", DialogFile(folder.Path()));
  const SavedTake saved = saver.Save(2, ShortTake(1000));
  EXPECT_EQ(saved.path, SlotThreeFile());
  EXPECT_TRUE(saved.backupPath.empty());
  EXPECT_TRUE(saved.settingsChanged);
  // Only the slot's path line changed; every other byte is as the dialog wrote it.
  EXPECT_EQ(Settings(), DialogFile(folder.Path(), SlotThreeFile()));
  const Decoded wav = Decode(saved.path);
  EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(wav.info.channels, 1);
  EXPECT_EQ(wav.info.samplerate, 22050);
  EXPECT_EQ(wav.samples, ShortTake(1000).samples);
  EXPECT_EQ(fileSystem.openHandles, 0);
}

TEST_F(TakeSaverTest, NextTakeReplacesTheFileAndKeepsThePreviousAsBak) {
  folder.WriteFile("settings.ini", DialogFile(folder.Path()));
  saver.Save(2, ShortTake(1000));
  const std::string first = folder.ReadFile("messages/slot3.wav");
  const std::string settings = Settings();

  const SavedTake saved = saver.Save(2, ShortTake(2000));
  EXPECT_EQ(saved.backupPath, SlotThreeFile() + ".bak");
  EXPECT_FALSE(saved.settingsChanged);
  EXPECT_EQ(folder.ReadFile("messages/slot3.wav.bak"), first);
  EXPECT_EQ(Decode(saved.path).samples, ShortTake(2000).samples);
  EXPECT_EQ(Settings(), settings);
  EXPECT_EQ(folder.Listing(), "messages settings.ini");
}

TEST_F(TakeSaverTest, SlotsOwnFileIsReplacedWhereItIsAndSettingsAreNotWritten) {
  folder.WriteFile("settings.ini", DialogFile(folder.Path()));
  folder.WriteFile("cq.wav", "the previous take");
  folder.WriteFile("cq.wav.bak", "an older take");
  const SavedTake saved = saver.Save(0, ShortTake(3000));
  EXPECT_EQ(saved.path, folder.Path() + "cq.wav");
  EXPECT_EQ(folder.ReadFile("cq.wav.bak"), "the previous take");
  EXPECT_EQ(Decode(saved.path).samples, ShortTake(3000).samples);
  EXPECT_EQ(Settings(), DialogFile(folder.Path()));
  EXPECT_EQ(folder.Listing(), "cq.wav cq.wav.bak settings.ini");
}

TEST_F(TakeSaverTest, WithoutSettingsTheFileIsMadeAsAFreshStartWouldSaveIt) {
  const SavedTake saved = saver.Save(2, ShortTake(1000));
  std::string expected;
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    expected += "filepath" + std::to_string(slot) + "=" + (slot == 2 ? saved.path : "") + "\r\n";
  }
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    expected += "btnText" + std::to_string(slot) + "=Msg " + std::to_string(slot + 1) + "\r\n";
  }
  EXPECT_EQ(Settings(), expected + "PTTPort=None\r\nPTTDelay=0\r\n");
}

struct RefusedCase {
  const char* name;
  const char* settings;
  const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class TakeSaverRefusalTest : public TakeSaverTest,
                             public testing::WithParamInterface<RefusedCase> {};

// Settings that the recorder cannot read whole or write back are never written over, and no
// file is made that they would not name.
TEST_P(TakeSaverRefusalTest, NothingIsWritten) {
  folder.WriteFile("settings.ini", GetParam().settings);
  try {
    saver.Save(2, ShortTake(1000));
    FAIL() << "saved";
  } catch (const SaveFailed& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos) << error.what();
  }
  EXPECT_EQ(Settings(), GetParam().settings);
  EXPECT_EQ(folder.Listing(), "settings.ini");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TakeSaverRefusalTest,
    testing::Values(RefusedCase{"FailsPartWay", "filepath0=/a.wav\r\nPTTDelay=soon\r\n",
                                "line 2: not a number"},
                    RefusedCase{"PortItCannotWriteBack", "PTTPort=COM1\r\n", "the port 'COM1'"}),
    [](const auto& info) { return info.param.name; });

struct FaultCase {
  const char* name;
  bool slotHasFile;  // slot 0's cq.wav, else slot 2 without one
  Op operation;
  int nthCall;
  int error;
  bool takeSaved;  // the new file is in place all the same
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class TakeSaverFaultTest : public TakeSaverTest, public testing::WithParamInterface<FaultCase> {};

// Whichever step fails, the reason is told and nothing is lost: the slot's file, settings.ini,
// and the previous take, in the backup or still in the slot's file; no temporary file is left
// and no handle open.
TEST_P(TakeSaverFaultTest, NothingIsLost) {
  const std::string settings = DialogFile(folder.Path());
  folder.WriteFile("settings.ini", settings);
  if (GetParam().slotHasFile) {
    folder.WriteFile("cq.wav", "the previous take");
    folder.WriteFile("cq.wav.bak", "an older take");
  }
  fileSystem.FailOn(GetParam().operation, GetParam().nthCall, GetParam().error);
  const int slot = GetParam().slotHasFile ? 0 : 2;
  try {
    saver.Save(slot, ShortTake(1000));
    FAIL() << "saved";
  } catch (const SaveFailed& error) {
    EXPECT_NE(std::string(error.what()).find(std::strerror(GetParam().error)), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(Settings(), settings);
  EXPECT_EQ(fileSystem.openHandles, 0);
  if (GetParam().slotHasFile) {
    const std::string backup = folder.ReadFile("cq.wav.bak");
    EXPECT_TRUE(backup == "an older take" || backup == "the previous take") << backup;
    EXPECT_EQ(folder.ReadFile("cq.wav"), "the previous take");
    EXPECT_EQ(folder.Listing(), "cq.wav cq.wav.bak settings.ini");
  } else if (GetParam().takeSaved) {
    EXPECT_EQ(Decode(SlotThreeFile()).samples, ShortTake(1000).samples);
    EXPECT_EQ(folder.Listing(), "messages settings.ini");
  } else {
    EXPECT_FALSE(folder.Exists("messages/slot3.wav"));
  }
}

// The calls in order: settings.ini read first (OpenForReading, two Reads, Close); then for a
// slot's own file CreateBeside (the new file), Write, Sync, OpenForReading and Reads (the
// previous take), CreateBeside, Write, Sync, Close and Replace (its backup), Close (the previous
// take), then Sync, Close and Replace (the new file); for a slot without one, CreateFolder and the
// new file, then the settings file's own CreateBeside, Writes, Sync, Close and Replace.
INSTANTIATE_TEST_SUITE_P(
    Steps, TakeSaverFaultTest,
    testing::Values(FaultCase{"FolderCannotBeMade", false, Op::CreateFolder, 1, EACCES, false},
                    FaultCase{"ReadOnlyFolder", true, Op::CreateBeside, 1, EACCES, false},
                    FaultCase{"DiskFullWriting", true, Op::Write, 1, ENOSPC, false},
                    FaultCase{"DiskFullFlushing", true, Op::Sync, 1, ENOSPC, false},
                    FaultCase{"PreviousTakeUnreadable", true, Op::Read, 3, EIO, false},
                    FaultCase{"BackupCannotBeMade", true, Op::CreateBeside, 2, EACCES, false},
                    FaultCase{"DiskFullWritingTheBackup", true, Op::Write, 2, ENOSPC, false},
                    FaultCase{"BackupCannotBePut", true, Op::Replace, 1, EIO, false},
                    FaultCase{"NewFileCannotBeClosed", true, Op::Close, 4, EIO, false},
                    FaultCase{"NewFileCannotBePut", true, Op::Replace, 2, EIO, false},
                    FaultCase{"FirstFileCannotBeMade", false, Op::CreateBeside, 1, ENOSPC, false},
                    FaultCase{"SettingsCannotBeMade", false, Op::CreateBeside, 2, EACCES, true},
                    FaultCase{"DiskFullWritingTheSettings", false, Op::Write, 5, ENOSPC, true},
                    FaultCase{"SettingsCannotBePut", false, Op::Replace, 2, EIO, true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
