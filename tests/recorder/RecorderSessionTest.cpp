/*
 * Tests of the recorder's session layer. TakeRecorder and TakeListener run against scripted inputs
 * and outputs, and ChooseMonitorOutput and HeadlessRequest::Parse are checked over case tables.
 * HeadlessRecording is run end to end against a scripted sound system, a fake keyer link, a
 * temporary folder and an operator log. Each Run parses the words and hands the request to a new
 * HeadlessRecording built on the fixture's members. Outcomes are read back from the output stream,
 * the log, the folder listing and the keyer's counters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <sstream>
#include <thread>

#include "recorder/session/HeadlessRecording.h"
#include "recorder/session/HeadlessRequest.h"
#include "recorder/session/MonitorChoice.h"
#include "recorder/session/TakeListener.h"
#include "recorder/session/TakeRecorder.h"
#include "tests/recorder/ScriptedSound.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/RecordingOperatorLog.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

namespace {

// Each sample equals its index modulo 20000, so comparing with Ramp(n) checks both the order and
// the count of the frames kept.
std::vector<int16_t> Ramp(size_t count) {
  std::vector<int16_t> samples(count);
  for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(i % 20000);
  return samples;
}

// Wraps a script as the SoundInput that a TakeRecorder takes ownership of.
std::unique_ptr<SoundInput> Input(InputScript script) {
  return std::make_unique<ScriptedInput>(std::move(script));
}

TEST(TakeRecorderTest, EndsAtTheLengthAsked) {
  // Half a second at 8000 Hz is 4000 frames, so the take must stop after the first 4000 of the
  // 20000 scripted samples.
  TakeRecorder recorder(Input({8000, Ramp(20000)}), 0.5);
  const Take take = recorder.Result();
  EXPECT_EQ(take.rate, 8000);
  EXPECT_EQ(take.samples, Ramp(4000));
  EXPECT_EQ(recorder.Failure(), "");
}

TEST(TakeRecorderTest, NoTakeIsLongerThanAMinute) {
  // An hour is asked, yet the limit is 60 s × 8000 Hz = 480000 frames; the empty script is read as
  // silence until the recorder reaches that cap.
  TakeRecorder recorder(Input({8000, {}}), 3600);
  EXPECT_EQ(recorder.LimitFrames(), 60u * 8000);
  EXPECT_EQ(recorder.Result().samples.size(), 60u * 8000);
}

TEST(TakeRecorderTest, StopEndsTheTakeWithWhatCameBefore) {
  InputScript script{8000, Ramp(3000)};
  // holdAfterScript blocks the input after its 3000 samples, so only Stop can end the take.
  script.holdAfterScript = true;
  TakeRecorder recorder(Input(script));
  std::vector<int16_t> seen;
  while (recorder.CopySince(seen.size(), seen) < 3000) std::this_thread::yield();
  EXPECT_EQ(seen, Ramp(3000)) << "the take is seen as it grows";
  // While the input is held, the recorder must not finish on its own.
  EXPECT_FALSE(recorder.Finished());
  recorder.Stop();
  // Stop keeps every frame already read, with nothing dropped or padded.
  EXPECT_EQ(recorder.Result().samples, Ramp(3000));
  EXPECT_TRUE(recorder.Finished());
}

TEST(TakeRecorderTest, FailingInputKeepsWhatCameBeforeAndSaysWhy) {
  InputScript script{8000, Ramp(5000)};
  // Read throws once 1000 frames are out; the take keeps those frames, and Failure reports the
  // exception's message.
  script.failAfter = 1000;
  TakeRecorder recorder(Input(script));
  EXPECT_EQ(recorder.Result().samples, Ramp(1000));
  EXPECT_EQ(recorder.Failure(), "the scripted input failed");
}

TEST(TakeListenerTest, PlaysTheWholeTake) {
  std::vector<int16_t> played;
  {
    // The listener lives in an inner block so it is destroyed before played is compared.
    TakeListener listener(std::make_unique<RecordingOutput>(played), Ramp(5000));
    while (!listener.Finished()) std::this_thread::yield();
    EXPECT_EQ(listener.Failure(), "");
  }
  EXPECT_EQ(played, Ramp(5000));
}

struct MonitorCase {
  const char* name;
  const char* monitor;
  const char* systemDefault;
  const char* radio;
  const char* chosen;  // nullptr: refused
};

void PrintTo(const MonitorCase& c, std::ostream* os) { *os << c.name; }

class MonitorChoiceTest : public testing::TestWithParam<MonitorCase> {};

TEST_P(MonitorChoiceTest, NeverTheRadiosOutput) {
  const MonitorCase& c = GetParam();
  // A null chosen marks a case in which ChooseMonitorOutput must throw ListenRefused.
  if (c.chosen == nullptr) {
    EXPECT_THROW(ChooseMonitorOutput(c.monitor, c.systemDefault, c.radio), ListenRefused);
  } else {
    EXPECT_EQ(ChooseMonitorOutput(c.monitor, c.systemDefault, c.radio), c.chosen);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, MonitorChoiceTest,
    testing::Values(MonitorCase{"SystemDefault", "", "speakers", "", "speakers"},
                    MonitorCase{"MonitorNamed", "headphones", "speakers", "usb", "headphones"},
                    MonitorCase{"DefaultIsTheRadios", "", "usb", "usb", nullptr},
                    MonitorCase{"MonitorIsTheRadios", "usb", "speakers", "usb", nullptr},
                    MonitorCase{"NoOutputAtAll", "", "", "", nullptr}),
    [](const auto& info) { return info.param.name; });

struct ParseCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* error;  // nullptr: parses
  // Expected slot as the request holds it: --slot 1 gives 0 and --slot 7 gives 6, so the request
  // counts from 0 while the words count from 1.
  int slot = 0;
  double seconds = 0;
  const char* input = "";
  // trim and normalise default to true; only --no-trim and --no-normalise turn them off.
  bool trim = true;
  bool normalise = true;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class HeadlessRequestTest : public testing::TestWithParam<ParseCase> {};

TEST_P(HeadlessRequestTest, ParsesOrSaysWhatIsWrong) {
  const ParseCase& c = GetParam();
  // Error cases must throw UsageError with the fragment in its message; returning without a throw
  // fails the case.
  if (c.error != nullptr) {
    try {
      HeadlessRequest::Parse(c.arguments);
      FAIL() << "parsed";
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
    }
    return;
  }
  const auto request = HeadlessRequest::Parse(c.arguments);
  // Words that parse must yield a request; the result tests as a bool.
  ASSERT_TRUE(request);
  EXPECT_EQ(request->slot, c.slot);
  EXPECT_EQ(request->seconds, c.seconds);
  EXPECT_EQ(request->input, c.input);
  EXPECT_EQ(request->trim, c.trim);
  EXPECT_EQ(request->normalise, c.normalise);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, HeadlessRequestTest,
    testing::Values(
        ParseCase{"SlotAndSeconds", {"--slot", "1", "--seconds", "2.5"}, nullptr, 0, 2.5},
        ParseCase{
            "Everything",
            {"--no-trim", "--seconds", "60", "--input", "Mic 2", "--slot", "7", "--no-normalise"},
            nullptr,
            6,
            60,
            "Mic 2",
            false,
            false},
        ParseCase{"SlotZero", {"--slot", "0", "--seconds", "1"}, "from 1 to 7"},
        ParseCase{"SlotEight", {"--slot", "8", "--seconds", "1"}, "from 1 to 7"},
        ParseCase{"SlotNotANumber", {"--slot", "F1", "--seconds", "1"}, "from 1 to 7"},
        ParseCase{"OverAMinute", {"--slot", "1", "--seconds", "61"}, "up to 60"},
        ParseCase{"NoLength", {"--slot", "1", "--seconds", "0"}, "above 0"},
        ParseCase{"SecondsNotANumber", {"--slot", "1", "--seconds", "2s"}, "above 0"},
        ParseCase{"ValueMissing", {"--slot", "1", "--seconds"}, "--seconds needs a value"},
        ParseCase{"SecondsMissing", {"--slot", "1"}, "both needed"},
        ParseCase{"UnknownOption", {"--slot", "1", "--seconds", "1", "--loud"}, "'--loud'"}),
    [](const auto& info) { return info.param.name; });

// An empty argument list yields no request, which the test names as the case that opens the window
// instead.
TEST(HeadlessRequestTest, NoArgumentsOpenTheWindow) { EXPECT_FALSE(HeadlessRequest::Parse({})); }

// A keyer that remembers an input and notes what it is told.
struct NotedKeyer : KeyerLink {
  std::string Input() override { return input; }
  void RememberInput(const InputSource& chosen) override { remembered = chosen.name; }
  std::string Monitor() override { return {}; }
  std::string RadioOutput() override { return {}; }
  // Counts reloads so tests can check that a saved take asks for exactly one and a failed take
  // none; the returned text is expected as the last output line.
  std::string ReloadRunningKeyer() override {
    ++reloads;
    return "Talmona read settings.ini again";
  }
  std::string input;
  std::string remembered;
  int reloads = 0;
};

struct HeadlessRecordingTest : testing::Test {
  HeadlessRecordingTest() {
    // Each input pairs a name with a description; the tests choose inputs by description and
    // expect the name to be the one opened.
    sound.inputs = {{"mic.0", "USB Microphone"}, {"line.1", "Line In"}};
    // A quarter second of silence around half a second of sound, at 8 kHz.
    sound.script.samples.assign(2000, 0);
    // After 2000 zeros come 4000 alternating ±8000 samples; an unheld script is read as zeros past
    // its samples, which supplies the trailing silence.
    for (int i = 0; i < 4000; ++i) sound.script.samples.push_back(i % 2 ? 8000 : -8000);
  }

  int Run(std::vector<std::string> arguments) {
    // The parse result is dereferenced, so every Run must be given words that parse.
    return HeadlessRecording(sound, keyer, saver, out, log).Run(*HeadlessRequest::Parse(arguments));
  }

  TempFolder folder;
  FaultyFileSystem fileSystem;
  ScriptedDialogs dialogs;
  // Members are built in declaration order, so store and saver must follow the file system,
  // dialogs and folder they are built from.
  SettingsStore store{fileSystem, dialogs, folder.Path()};
  TakeSaver saver{fileSystem, store, folder.Path()};
  ScriptedSound sound;
  NotedKeyer keyer;
  std::ostringstream out;
  RecordingOperatorLog log;
};

TEST_F(HeadlessRecordingTest, RecordsTrimsNormalisesSavesAndSaysWhatItWrote) {
  // One second at 8 kHz reads 2000 zeros, 4000 tone samples and 2000 fed zeros. Trimming keeps the
  // 500 ms of sound plus 50 ms margins on each side, 0.600 s, and so cuts 200 ms at each end.
  EXPECT_EQ(Run({"--slot", "3", "--seconds", "1", "--input", "Line In"}),
            HeadlessRecording::kSaved);
  // Line In is named by description, and its name line.1 must be the input opened.
  EXPECT_EQ(sound.openedInputs, std::vector<std::string>{"line.1"}) << "found by description";
  const std::string path = folder.Path() + "messages/slot3.wav";
  EXPECT_EQ(out.str(), "slot 3: wrote " + path +
                           ": 0.600 s at 8000 Hz, peak -1.0 dBFS, trimmed 400 ms (200 ms at the "
                           "start, 200 ms at the end)\n"
                           "slot 3: settings.ini names the file now\n"
                           "Talmona read settings.ini again\n");
  // A saved take writes nothing to the operator log.
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(keyer.reloads, 1);
  EXPECT_EQ(keyer.remembered, "") << "a script's input is not remembered";
}

TEST_F(HeadlessRecordingTest, WithoutAnInputTheKeyersIsUsed) {
  keyer.input = "USB Microphone";  // as keyer.ini keeps it, by description
  EXPECT_EQ(Run({"--slot", "1", "--seconds", "0.5", "--no-trim"}), HeadlessRecording::kSaved);
  // With no --input, the keyer's input description is looked up and its name mic.0 is opened.
  EXPECT_EQ(sound.openedInputs, std::vector<std::string>{"mic.0"});
}

struct NotSavedCase {
  const char* name;
  std::vector<std::string> arguments;
  // Changes the fixture's scripted sound before the run, so each case can make a different step
  // fail.
  std::function<void(ScriptedSound&)> setUp;
  const char* logged;
};

void PrintTo(const NotSavedCase& c, std::ostream* os) { *os << c.name; }

class HeadlessNotSavedTest : public HeadlessRecordingTest,
                             public testing::WithParamInterface<NotSavedCase> {};

TEST_P(HeadlessNotSavedTest, FailsSayingWhyAndWritesNothing) {
  // setUp must run before Run, because OpenInput copies the script when the input is opened.
  GetParam().setUp(sound);
  EXPECT_EQ(Run(GetParam().arguments), HeadlessRecording::kFailed);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(GetParam().logged), std::string::npos) << log.lines[0];
  EXPECT_EQ(out.str(), "");
  // An empty listing means a failed take leaves no file in the folder, and no reload is asked for.
  EXPECT_EQ(folder.Listing(), "");
  EXPECT_EQ(keyer.reloads, 0);
}

// In InputFailsPartWay, failAfter of 3000 frames at 8000 Hz is 375 ms, the time in the expected
// message. In SilentTake the constant 100 stays under the -45 dBFS threshold, so nothing reaches
// it.
INSTANTIATE_TEST_SUITE_P(
    Takes, HeadlessNotSavedTest,
    testing::Values(
        NotSavedCase{"UnknownInput",
                     {"--slot", "1", "--seconds", "1", "--input", "Webcam"},
                     [](ScriptedSound&) {},
                     "there is no input \"Webcam\"; the inputs are \"mic.0\", \"line.1\""},
        NotSavedCase{"InputCannotBeOpened",
                     {"--slot", "1", "--seconds", "1"},
                     [](ScriptedSound& s) { s.inputFailure = "no sound server"; },
                     "no sound server"},
        NotSavedCase{"InputFailsPartWay",
                     {"--slot", "2", "--seconds", "1"},
                     [](ScriptedSound& s) { s.script.failAfter = 3000; },
                     "slot 2: the input failed after 375 ms: the scripted input failed"},
        NotSavedCase{"SilentTake",
                     {"--slot", "1", "--seconds", "1"},
                     [](ScriptedSound& s) { s.script.samples.assign(8000, 100); },
                     "the take is silent (nothing reached -45.0 dBFS)"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
