#include <gtest/gtest.h>

#include <cstring>
#include <stop_token>

#include "platform/sound/StreamingSoundPlayer.h"
#include "tests/sound/RecordingAudioDevice.h"
#include "tests/sound/WavBytes.h"
#include "tests/support/TempFolder.h"

namespace {

std::string AsBytes(const std::vector<int16_t>& samples) {
  std::string bytes(samples.size() * 2, '\0');
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

class StreamingSoundPlayerTest : public testing::Test {
 protected:
  TempFolder folder;
  RecordingAudioDevice device;
  StreamingSoundPlayer player{device};
};

TEST_F(StreamingSoundPlayerTest, StreamsTheWholeFileInBoundedChunksAndDrainsBeforeReturning) {
  // Several chunks and a part chunk at the end.
  const auto samples = Ramp(2 * (3 * StreamingSoundPlayer::kChunkFrames + 100));
  folder.WriteFile("long.wav", PcmWav16(samples, 2, 22050));

  EXPECT_TRUE(player.PlaySync(folder.Path() + "long.wav"));

  EXPECT_EQ(device.format, (StreamFormat{SampleType::Int16, 2, 22050}));
  EXPECT_EQ(device.bytes, AsBytes(samples));
  for (const size_t frames : device.writes) EXPECT_LE(frames, StreamingSoundPlayer::kChunkFrames);
  EXPECT_EQ(device.drains, 1);
  EXPECT_FALSE(device.writeAfterDrain);
  EXPECT_EQ(device.openOutputs, 0);
  EXPECT_EQ(player.LastFailure(), "");
}

TEST_F(StreamingSoundPlayerTest, AFileCutShortPlaysWhatItHoldsThenFails) {
  const auto samples = Ramp(1000);
  const std::string whole = PcmWav16(samples, 1, 8000);
  folder.WriteFile("cut.wav", whole.substr(0, 44 + 600 * 2));

  EXPECT_FALSE(player.PlaySync(folder.Path() + "cut.wav"));

  EXPECT_EQ(device.bytes, AsBytes({samples.begin(), samples.begin() + 600}));
  EXPECT_EQ(device.drains, 1);
  EXPECT_NE(player.LastFailure().find("cut short"), std::string::npos) << player.LastFailure();
}

TEST_F(StreamingSoundPlayerTest, NoDeviceFailsAndAFailureIsClearedByTheNextSuccess) {
  folder.WriteFile("a.wav", PcmWav16(Ramp(100), 1, 8000));
  device.failOpen = true;
  EXPECT_FALSE(player.PlaySync(folder.Path() + "a.wav"));
  EXPECT_NE(player.LastFailure().find("no such device"), std::string::npos);

  device.failOpen = false;
  EXPECT_TRUE(player.PlaySync(folder.Path() + "a.wav"));
  EXPECT_EQ(player.LastFailure(), "");
}

TEST_F(StreamingSoundPlayerTest, ADeviceFailingMidwayStopsThePlaybackAndClosesTheDevice) {
  folder.WriteFile("a.wav", PcmWav16(Ramp(5 * StreamingSoundPlayer::kChunkFrames), 1, 8000));
  device.failAtWrite = 2;

  EXPECT_FALSE(player.PlaySync(folder.Path() + "a.wav"));

  EXPECT_EQ(device.writes.size(), 2u);
  EXPECT_EQ(device.drains, 0);
  EXPECT_EQ(device.openOutputs, 0);
  EXPECT_NE(player.LastFailure().find("device unplugged"), std::string::npos);
}

// A stop is what the operator asked for: no failure, no drain, and nothing more handed to the
// device once it came, wherever it came.
struct StopCase {
  const char* name;
  int atWrite;         // the write in progress when the stop comes; 0: before the call
  size_t framesTaken;  // what the device had been given by then
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StopTest : public StreamingSoundPlayerTest, public testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, EndsThePlaybackAtOnceWithoutAFailure) {
  folder.WriteFile("long.wav", PcmWav16(Ramp(4 * StreamingSoundPlayer::kChunkFrames), 1, 8000));
  std::stop_source stop;
  if (GetParam().atWrite == 0) stop.request_stop();
  device.hookAtWrite = GetParam().atWrite;
  device.atWrite = [&] { stop.request_stop(); };

  EXPECT_TRUE(player.PlaySync(folder.Path() + "long.wav", stop.get_token()));

  EXPECT_EQ(device.bytes.size() / 2, GetParam().framesTaken);
  EXPECT_EQ(device.drains, 0);
  EXPECT_EQ(device.callsAfterStop, 0);
  EXPECT_EQ(device.openOutputs, 0);
  EXPECT_EQ(player.LastFailure(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StopTest,
    testing::Values(StopCase{"BeforeTheCall", 0, 0}, StopCase{"InTheFirstWrite", 1, 0},
                    StopCase{"InTheThirdWrite", 3, 2 * StreamingSoundPlayer::kChunkFrames}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StreamingSoundPlayerTest, AStopInTheDrainEndsItBeforeTheFileIsJudged) {
  // Cut short, which would fail once played out: the operator stopped it first.
  folder.WriteFile("cut.wav", PcmWav16(Ramp(1000), 1, 8000).substr(0, 44 + 600 * 2));
  std::stop_source stop;
  device.atDrain = [&] { stop.request_stop(); };

  EXPECT_TRUE(player.PlaySync(folder.Path() + "cut.wav", stop.get_token()));

  EXPECT_EQ(device.bytes.size() / 2, 600u);
  EXPECT_EQ(device.drains, 0);
  EXPECT_EQ(player.LastFailure(), "");
}

struct BadFile {
  const char* name;
  // Makes the file in the folder and returns the path to play.
  std::string (*make)(const TempFolder&);
};

void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

std::string RandomBytes() {
  std::string bytes(4096, '\0');
  uint32_t state = 12345;
  for (char& byte : bytes) {
    state = state * 1103515245 + 12345;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

const BadFile kBadFiles[] = {
    {"EmptyPath", [](const TempFolder&) { return std::string(); }},
    {"Missing", [](const TempFolder& f) { return f.Path() + "missing.wav"; }},
    {"Folder", [](const TempFolder& f) { return f.Path(); }},
    {"TextFile",
     [](const TempFolder& f) {
       f.WriteFile("text.wav", "CQ CQ CQ de nobody\n");
       return f.Path() + "text.wav";
     }},
    {"RandomBytes",
     [](const TempFolder& f) {
       f.WriteFile("noise.wav", RandomBytes());
       return f.Path() + "noise.wav";
     }},
    {"HeaderOnly",
     [](const TempFolder& f) {
       f.WriteFile("header.wav", PcmWav16(Ramp(1000), 1, 8000).substr(0, 44));
       return f.Path() + "header.wav";
     }},
    {"NoSamples",
     [](const TempFolder& f) {
       f.WriteFile("empty.wav", PcmWav16({}, 1, 8000));
       return f.Path() + "empty.wav";
     }},
    {"RiffWithoutDataChunk",
     [](const TempFolder& f) {
       f.WriteFile("nodata.wav", PcmWav16({}, 1, 8000).substr(0, 36));
       return f.Path() + "nodata.wav";
     }},
    {"NotWave",
     [](const TempFolder& f) {
       std::string bytes = PcmWav16(Ramp(100), 1, 8000);
       bytes.replace(8, 4, "AVI ");
       f.WriteFile("movie.wav", bytes);
       return f.Path() + "movie.wav";
     }},
    {"CorruptFormatChunk",
     [](const TempFolder& f) {
       std::string bytes = PcmWav16(Ramp(100), 1, 8000);
       bytes[22] = 0;  // no channels
       bytes[23] = 0;
       f.WriteFile("zero-channels.wav", bytes);
       return f.Path() + "zero-channels.wav";
     }},
};

class BadFileTest : public StreamingSoundPlayerTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, FailsWithAReasonWithoutOpeningTheDevice) {
  EXPECT_FALSE(player.PlaySync(GetParam().make(folder)));
  EXPECT_EQ(device.opens, 0);
  EXPECT_NE(player.LastFailure(), "");
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
