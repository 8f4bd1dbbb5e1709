/*
 * Table tests for SettingsStore::LoadSettings, which applies the lines of settings.ini in order to
 * a LoadedSettings: captions, paths, PTT switch, delay, port name and port address. Each Case
 * describes its expected state as changes to a default LoadedSettings. A failure is counted by the
 * fixed text of its error box, and the log must carry one line naming the file, the line and the
 * reason. Further tests inject open, read and close faults through FaultyFileSystem and feed
 * random bytes, checking that every load either succeeds or fails exactly once without leaving a
 * handle open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/settings/SettingsFixture.h"

namespace {

// A state expected after a load, as changes to a freshly built main window.
struct Expected {
  // The default change is a no-op, but a row written as {{}, true} leaves an empty function, which
  // ExpectedState checks for.
  std::function<void(LoadedSettings&)> change = [](LoadedSettings&) {};
  // True when the load must show exactly one load-error box.
  bool fails = false;
};

struct Case {
  const char* name;
  std::string file;
  Expected expected;
};

// The expected state is a default LoadedSettings with the row's change applied to it; an empty
// change leaves the defaults.
LoadedSettings ExpectedState(const Expected& expected) {
  LoadedSettings state;
  if (expected.change) expected.change(state);
  return state;
}

// Only these fields are compared, and the PTT fields are compared one at a time.
void ExpectSameState(const LoadedSettings& actual, const LoadedSettings& expected) {
  EXPECT_EQ(actual.captions, expected.captions);
  EXPECT_EQ(actual.paths, expected.paths);
  EXPECT_EQ(actual.ptt.Enabled, expected.ptt.Enabled);
  EXPECT_EQ(actual.ptt.Delay, expected.ptt.Delay);
  EXPECT_EQ(actual.ptt.PortName, expected.ptt.PortName);
  EXPECT_EQ(actual.portAddress, expected.portAddress);
}

// A complete load of a file without a "PTTPort" line turns PTT on: the port name stays empty.
void PttOnWithoutPort(LoadedSettings& s) { s.ptt.Enabled = true; }

// The rows show these rules. Keys match case-sensitively and end at the first "=", with no blanks
// trimmed. A slot is one character: 0 to 6 apply, 7 to 9 are accepted and ignored, and anything
// else fails. A line ends at LF, and only a CR right before the LF is dropped. After any line is
// read, PTT is enabled unless the PTTPort value is exactly "None".
const Case kCases[] = {
    {"EmptyFileChangesNothing", "", {}},
    {"OnlyPortLine", "PTTPort=LPT2", {[](auto& s) {
       // The PTT fields are filled in the order Enabled, Delay, PortName.
       s.ptt = {true, 0, "LPT2"};
       // A complete load sets the address from an exact "LPT2"; "LPT1" gives 0x378.
       s.portAddress = 0x278;
     }}},
    {"PortLpt1", "PTTPort=LPT1\r\n", {[](auto& s) {
       s.ptt = {true, 0, "LPT1"};
       s.portAddress = 0x378;
     }}},
    {"PortNone", "PTTPort=None\r\n", {[](auto& s) {
       // "None" turns PTT off and gives no address, so it stays 0.
       s.ptt = {false, 0, "None"};
     }}},
    {"PortOtherCase", "PTTPort=lpt1\r\n", {[](auto& s) {
       // The address needs an exact name: "lpt1" turns PTT on but leaves the address 0.
       s.ptt = {true, 0, "lpt1"};
     }}},
    {"PortTrailingBlank", "PTTPort=LPT1 \r\n", {[](auto& s) {
       // The trailing blank stays in the name, so no address is found.
       s.ptt = {true, 0, "LPT1 "};
     }}},
    {"OtherLinesWithoutPortEnablePtt", "btnText0=CQ\r\n", {[](auto& s) {
       s.captions[0] = "CQ";
       // There is no PTTPort line, so the last line read turns PTT on.
       PttOnWithoutPort(s);
     }}},
    {"EveryKey",
     "filepath0=/a.wav\r\nfilepath6=/g.wav\r\nbtnText3=Contest\r\nPTTPort=LPT2\r\nPTTDelay=250\r\n",
     {[](auto& s) {
       s.paths[0] = "/a.wav";
       s.paths[6] = "/g.wav";
       s.captions[3] = "Contest";
       s.ptt = {true, 250, "LPT2"};
       s.portAddress = 0x278;
     }}},
    {"KeyInOtherCaseIsSkipped", "FilePath0=/a.wav\r\npttport=LPT1\r\n", {PttOnWithoutPort}},
    {"BlankAfterKeyIsSkipped", "PTTPort =LPT1\r\nfilepath0 =/a.wav\r\n", {PttOnWithoutPort}},
    {"TwoSlotCharactersAreSkipped", "filepath12=/a.wav\r\n", {PttOnWithoutPort}},
    {"SlotsSevenToNineTouchNothing", "filepath7=/a.wav\r\nbtnText9=X\r\n", {PttOnWithoutPort}},
    {"EmptyCaption", "btnText3=\r\n", {[](auto& s) {
       s.captions[3] = "";
       PttOnWithoutPort(s);
     }}},
    {"ValueKeepsLaterEquals", "filepath1=/x=y/a=b.wav\r\n", {[](auto& s) {
       s.paths[1] = "/x=y/a=b.wav";
       PttOnWithoutPort(s);
     }}},
    {"BlankAfterEqualsBelongsToValue", "btnText2= CQ \r\n", {[](auto& s) {
       s.captions[2] = " CQ ";
       PttOnWithoutPort(s);
     }}},
    {"BytesKeptAsTheyAre", std::string("btnText0=\xc3\xa9\0\xff", 13) + "\r\n", {[](auto& s) {
       // The explicit length keeps the NUL byte in the expected caption.
       s.captions[0] = std::string("\xc3\xa9\0\xff", 4);
       PttOnWithoutPort(s);
     }}},
    {"LinesWithoutKeyOnlyRecomputeEnabled", "\r\nno equals\r\n=value\r\n", {PttOnWithoutPort}},
    {"LaterLineWins", "btnText0=A\r\nbtnText0=B\r\nPTTPort=LPT1\r\nPTTPort=None\r\n", {[](auto& s) {
       s.captions[0] = "B";
       s.ptt = {false, 0, "None"};
     }}},
    {"LoneLfAndMissingLastTerminator", "btnText0=A\nPTTDelay=7", {[](auto& s) {
       s.captions[0] = "A";
       // A last line without a terminator is still applied.
       s.ptt.Delay = 7;
       PttOnWithoutPort(s);
     }}},
    {"DelayLeadingBlanksAndZeros", "PTTDelay=  0050\r\n", {[](auto& s) {
       s.ptt.Delay = 50;
       PttOnWithoutPort(s);
     }}},
    {"DelayHexadecimal", "PTTDelay=$7FFF\r\n", {[](auto& s) {
       // "$" marks hexadecimal: $7FFF is 32767, the largest delay accepted; 32768 fails.
       s.ptt.Delay = 32767;
       PttOnWithoutPort(s);
     }}},
    {"LoneCrIsPartOfTheValue", "btnText0=A\rB\n", {[](auto& s) {
       // The CR is not right before the LF, so it stays in the value.
       s.captions[0] = "A\rB";
       PttOnWithoutPort(s);
     }}},

    // Failures: earlier lines stay applied with Enabled as after them; the port address is
    // not recomputed; later lines are not read.
    {"LetterAsSlotFails",
     "btnText0=A\r\nPTTPort=LPT1\r\nfilepathX=/a.wav\r\nbtnText1=B\r\n",
     {[](auto& s) {
        s.captions[0] = "A";
        s.ptt = {true, 0, "LPT1"};
      },
      true}},
    {"BlankAsSlotFails", "btnText =A\r\nbtnText1=B\r\n", {{}, true}},
    {"DelayTrailingBlankFails",
     "PTTPort=None\r\nPTTDelay=5 \r\n",
     {[](auto& s) {
        // Enabled stays false from the "None" line before the failing delay, and the delay keeps
        // 0.
        s.ptt = {false, 0, "None"};
      },
      true}},
    {"EmptyDelayFails", "PTTDelay=\r\n", {{}, true}},
    {"NegativeDelayFails", "PTTDelay=-1\r\n", {{}, true}},
    {"DelayBeyondInt16Fails", "PTTDelay=32768\r\n", {{}, true}},
    {"DelayOverInt32Fails", "PTTDelay=99999999999\r\n", {{}, true}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LoadSettingsTest : public testing::TestWithParam<Case> {};

// Each row loads once, then checks the state, one box or none, no boxes besides the load error,
// and no open handles.
TEST_P(LoadSettingsTest, AppliesLinesInOrder) {
  SettingsFixture f;
  f.WriteSettings(GetParam().file);
  f.Load();
  ExpectSameState(f.state, ExpectedState(GetParam().expected));
  EXPECT_EQ(f.LoadFailures(), GetParam().expected.fails ? 1u : 0u);
  EXPECT_EQ(f.dialogs.messages.size(), f.LoadFailures());
  EXPECT_EQ(f.fileSystem.openHandles, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadSettingsTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing file counts as a failed load: one error box and an untouched default state.
TEST(LoadSettingsFailureTest, MissingFileLeavesAFreshWindowAfterOneMessage) {
  SettingsFixture f;
  f.Load();
  ExpectSameState(f.state, LoadedSettings());
  EXPECT_EQ(f.dialogs.messages,
            (std::vector<ScriptedDialogs::Message>{
                {MessageKind::Error, "Could not load the configuration file"}}));
}

// A directory named settings.ini cannot be read as the file, so the load fails.
TEST(LoadSettingsFailureTest, FolderInPlaceOfTheFileFails) {
  SettingsFixture f;
  ASSERT_TRUE(std::filesystem::create_directory(f.folder.Path() + "settings.ini"));
  f.Load();
  EXPECT_EQ(f.LoadFailures(), 1u);
}

// The failed second load still applies its first line (name LPT2), but the address keeps 0x378
// from the first, complete load.
TEST(LoadSettingsFailureTest, FailedLoadKeepsThePortAddressOfTheLastCompleteLoad) {
  SettingsFixture f;
  f.WriteSettings("PTTPort=LPT1\r\n");
  f.Load();
  ASSERT_EQ(f.state.portAddress, 0x378);
  f.WriteSettings("PTTPort=LPT2\r\nPTTDelay=x\r\n");
  f.Load();
  EXPECT_EQ(f.state.ptt.PortName, "LPT2");
  EXPECT_EQ(f.state.portAddress, 0x378);
  EXPECT_EQ(f.LoadFailures(), 1u);
}

// An empty file is a complete load, so the address is recomputed from the existing name (LPT2
// gives 0x278); Enabled is only recomputed when a line is read.
TEST(LoadSettingsFailureTest, EmptyFileSetsThePortAddressFromTheCurrentName) {
  SettingsFixture f;
  f.state.ptt.PortName = "LPT2";
  f.WriteSettings("");
  f.Load();
  EXPECT_EQ(f.state.portAddress, 0x278);
  EXPECT_FALSE(f.state.ptt.Enabled);  // not recomputed: no line was read
}

// The first read or the first close fails: the load reports once, sets no address and still leaves
// no handle open.
TEST(LoadSettingsFailureTest, ReadAndCloseFailuresReportAndCloseTheFile) {
  for (const auto op : {FaultyFileSystem::Operation::Read, FaultyFileSystem::Operation::Close}) {
    SettingsFixture f;
    f.WriteSettings("btnText0=A\r\n");
    f.fileSystem.FailOn(op, 1);
    f.Load();
    EXPECT_EQ(f.LoadFailures(), 1u);
    EXPECT_EQ(f.state.portAddress, 0);
    EXPECT_EQ(f.fileSystem.openHandles, 0);
  }
}

struct LoggedFailure {
  const char* name;
  std::string file;  // none written when empty
  // None means no fault is injected.
  FaultyFileSystem::Operation fails = FaultyFileSystem::Operation::None;
  std::string logged;  // after "settings: " and the file's path
};

void PrintTo(const LoggedFailure& row, std::ostream* out) { *out << row.name; }

class LoadFailureLogTest : public testing::TestWithParam<LoggedFailure> {};

// The box's text stays fixed; the log says which file, which line and why, once per load.
TEST_P(LoadFailureLogTest, TheLogHearsTheFileTheLineAndWhyOnce) {
  SettingsFixture f;
  if (!GetParam().file.empty()) f.WriteSettings(GetParam().file);
  if (GetParam().fails != FaultyFileSystem::Operation::None)
    f.fileSystem.FailOn(GetParam().fails, 1);
  f.Load();
  const std::string path = f.folder.Path() + "settings.ini";
  // Exactly one log line: "settings: ", the full path, then the row's suffix.
  EXPECT_EQ(f.log.lines, std::vector<std::string>{"settings: " + path + GetParam().logged});
  EXPECT_EQ(f.LoadFailures(), 1u);
}

// Ends every log line for a failure that happens at a line.
const std::string kApplied = "; the lines before it are applied, the rest is not read";

INSTANTIATE_TEST_SUITE_P(
    Failures, LoadFailureLogTest,
    testing::Values(LoggedFailure{"BadSlot", "btnText0=A\r\nfilepathx=b.wav\r\nbtnText1=B\r\n",
                                  FaultyFileSystem::Operation::None,
                                  " line 2: slot is not a digit: 'x'" + kApplied},
                    LoggedFailure{"DelayNotANumber", "PTTPort=LPT1\nbtnText0=A\nPTTDelay=25 \n",
                                  FaultyFileSystem::Operation::None,
                                  " line 3: not a number: '25 '" + kApplied},
                    LoggedFailure{"DelayOutOfRange", "PTTDelay=40000",
                                  FaultyFileSystem::Operation::None,
                                  " line 1: delay out of range: 40000" + kApplied},
                    LoggedFailure{"ReadFails", "btnText0=A\r\n", FaultyFileSystem::Operation::Read,
                                  " line 1: injected fault failed for \"\" (error 5)" + kApplied}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening and closing belong to no line.
TEST(LoadFailureLogTest, OpenAndCloseFailuresNameTheFileAlone) {
  // Open and close failures are logged as "cannot load" with the path and no line number.
  for (const auto op :
       {FaultyFileSystem::Operation::OpenForReading, FaultyFileSystem::Operation::Close}) {
    SettingsFixture f;
    f.WriteSettings("btnText0=A\r\n");
    f.fileSystem.FailOn(op, 1);
    f.Load();
    EXPECT_EQ(f.log.lines, std::vector<std::string>{"settings: cannot load " + f.folder.Path() +
                                                    "settings.ini: injected fault failed for "
                                                    "\"\" (error 5)"});
  }
}

// A fixed seed makes the 200 rounds the same on every run.
TEST(LoadSettingsBadInputTest, ArbitraryBytesLoadOrFailCleanly) {
  // Every byte value, in lines of every length up to a few hundred bytes, around "=" signs.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    // Lengths run from 0 to 599 bytes.
    const int length = static_cast<int>(next() % 600);
    // sizeof minus one drops only the terminating NUL, so the embedded "\x00" can still be picked.
    const char alphabet[] = "=\r\n0123456789filepathbtnTextPTTPortDelay \x00\xff$x-";
    for (int i = 0; i < length; ++i) {
      // On about one pick in three, any byte value is used rather than a letter from the alphabet.
      bytes += (next() % 3 == 0) ? static_cast<char>(next() % 256)
                                 : alphabet[next() % (sizeof alphabet - 1)];
    }
    SettingsFixture f;
    f.WriteSettings(bytes);
    f.Load();
    // Whatever the bytes are, the load fails at most once, logs once per failure, never leaves a
    // negative delay and closes its file.
    EXPECT_LE(f.LoadFailures(), 1u);
    EXPECT_EQ(f.log.lines.size(), f.LoadFailures());
    EXPECT_GE(f.state.ptt.Delay, 0);
    EXPECT_EQ(f.fileSystem.openHandles, 0);
  }
}

}  // namespace
