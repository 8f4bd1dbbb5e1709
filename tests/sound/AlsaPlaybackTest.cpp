#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/sound/posix/AlsaSoundPlayer.h"
#include "tests/sound/AlsaTestConfig.h"
#include "tests/sound/PulseNullSink.h"
#include "tests/sound/SinkMonitor.h"
#include "tests/support/TempFolder.h"

namespace {

// Makes a test sound with sox; encoding holds sox's output options.
void Sox(const std::string& encoding, const std::string& path, double seconds) {
  const std::string command = "sox -q -n " + encoding + " '" + path + "' synth " +
                              std::to_string(seconds) + " sine 300-3000 >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The file decoded by libsndfile into the sample type the player is expected to pick.
std::string Decoded(const std::string& path, SampleType type) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return "cannot decode";
  std::string bytes(static_cast<size_t>(info.frames * info.channels) * BytesPerSample(type), '\0');
  switch (type) {
    case SampleType::Int16:
      sf_readf_short(file, reinterpret_cast<short*>(bytes.data()), info.frames);
      break;
    case SampleType::Int32:
      sf_readf_int(file, reinterpret_cast<int*>(bytes.data()), info.frames);
      break;
    case SampleType::Float32:
      sf_readf_float(file, reinterpret_cast<float*>(bytes.data()), info.frames);
      break;
  }
  sf_close(file);
  return bytes;
}

struct Encoding {
  const char* name;
  const char* soxOptions;
  SampleType expectedType;
  int expectedFormatTag;  // the WAV format tag sox writes, to be sure the case tests what it says
};

const Encoding kEncodings[] = {
    {"Unsigned8Mono8k", "-r 8000 -c 1 -b 8 -e unsigned-integer", SampleType::Int16, 0x0001},
    {"Signed16Stereo44k", "-r 44100 -c 2 -b 16 -e signed-integer", SampleType::Int16, 0x0001},
    {"Signed24Mono48k", "-r 48000 -c 1 -b 24 -e signed-integer", SampleType::Int32, 0xFFFE},
    {"Signed32Stereo22k", "-r 22050 -c 2 -b 32 -e signed-integer", SampleType::Int32, 0xFFFE},
    {"Float32Mono48k", "-r 48000 -c 1 -b 32 -e floating-point", SampleType::Float32, 0x0003},
    {"Float64Stereo8k", "-r 8000 -c 2 -b 64 -e floating-point", SampleType::Float32, 0x0003},
    {"MuLawMono8k", "-r 8000 -c 1 -e mu-law", SampleType::Int16, 0x0007},
    {"ALawStereo8k", "-r 8000 -c 2 -e a-law", SampleType::Int16, 0x0006},
    {"ImaAdpcmMono22k", "-r 22050 -c 1 -e ima-adpcm", SampleType::Int16, 0x0011},
    {"MsAdpcmStereo44k", "-r 44100 -c 2 -e ms-adpcm", SampleType::Int16, 0x0002},
    {"Gsm610Mono8k", "-r 8000 -c 1 -e gsm-full-rate", SampleType::Int16, 0x0031},
    {"Extensible16ThreeChannels", "-r 44100 -c 3 -b 16 -e signed-integer", SampleType::Int16,
     0xFFFE},
};

void PrintTo(const Encoding& encoding, std::ostream* out) { *out << encoding.name; }

int FormatTag(const std::string& wav) {
  return static_cast<unsigned char>(wav[20]) | static_cast<unsigned char>(wav[21]) << 8;
}

class AlsaPlaybackTest : public testing::Test {
 protected:
  std::string Out() const { return folder.Path() + "out.raw"; }

  TempFolder folder;
  AlsaSoundPlayer player;
};

// With a PulseAudio server of the test's own, which the players reach through PULSE_SERVER.
class SoundServerPlaybackTest : public AlsaPlaybackTest {
 protected:
  void SetUp() override {
    server.emplace(folder.Path());
    if (!server->Running()) GTEST_SKIP() << "no PulseAudio server: " << server->Failure();
    ::setenv("PULSE_SERVER", server->Server().c_str(), 1);
  }
  void TearDown() override { ::unsetenv("PULSE_SERVER"); }

  std::optional<PulseNullSink> server;
};

class AlsaEncodingTest : public AlsaPlaybackTest, public testing::WithParamInterface<Encoding> {};

// What comes out of ALSA's file device is exactly the decoded file: the device takes any
// format, so nothing between the player and it converts.
TEST_P(AlsaEncodingTest, TheDevicePlaysExactlyTheDecodedSamples) {
  const std::string wav = folder.Path() + "in.wav";
  Sox(GetParam().soxOptions, wav, 0.3);
  ASSERT_EQ(FormatTag(folder.ReadFile("in.wav")), GetParam().expectedFormatTag);
  AlsaTestConfig config(folder.Path(), AlsaTestConfig::RawFileDevice(Out()));

  ASSERT_TRUE(player.PlaySync(wav)) << player.LastFailure();

  const std::string played = folder.ReadFile("out.raw");
  const std::string expected = Decoded(wav, GetParam().expectedType);
  EXPECT_GT(expected.size(), 1000u);
  EXPECT_EQ(played.size(), expected.size());
  EXPECT_TRUE(played == expected);
}

INSTANTIATE_TEST_SUITE_P(Wav, AlsaEncodingTest, testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

// A device that takes 16-bit stereo only, as many sound cards do: the plug layer in front of it
// converts a float mono file, which it would otherwise refuse.
TEST_F(AlsaPlaybackTest, ADeviceOfOtherFormatAndChannelsGetsTheSoundConverted) {
  const std::string wav = folder.Path() + "float.wav";
  Sox("-r 48000 -c 1 -b 32 -e floating-point", wav, 0.3);
  AlsaTestConfig config(folder.Path(), "type route\nslave { pcm { " +
                                           AlsaTestConfig::RawFileDevice(Out()) +
                                           " } format S16_LE channels 2 }\n"
                                           "ttable.0.0 1\nttable.0.1 1");

  ASSERT_TRUE(player.PlaySync(wav)) << player.LastFailure();

  const std::string decoded = Decoded(wav, SampleType::Float32);
  const std::string played = folder.ReadFile("out.raw");
  ASSERT_EQ(played.size(), decoded.size());  // two 16-bit samples for each float
  std::vector<float> mono(decoded.size() / 4);
  std::vector<int16_t> stereo(played.size() / 2);
  std::memcpy(mono.data(), decoded.data(), decoded.size());
  std::memcpy(stereo.data(), played.data(), played.size());
  int worst = 0;
  for (size_t i = 0; i < mono.size(); ++i) {
    const int expected = static_cast<int>(std::clamp(mono[i] * 32768.0f, -32768.0f, 32767.0f));
    worst = std::max(
        {worst, std::abs(stereo[2 * i] - expected), std::abs(stereo[2 * i + 1] - expected)});
  }
  // Float to 16 bits rounds: a step or two either way.
  EXPECT_LE(worst, 2);
}

TEST_F(AlsaPlaybackTest, AFileCutInHalfPlaysItsFirstHalfAndFails) {
  const std::string wav = folder.Path() + "whole.wav";
  Sox("-r 8000 -c 1 -b 16 -e signed-integer", wav, 1.0);
  const std::string whole = folder.ReadFile("whole.wav");
  folder.WriteFile("half.wav", whole.substr(0, whole.size() / 2));
  AlsaTestConfig config(folder.Path(), AlsaTestConfig::RawFileDevice(Out()));

  EXPECT_FALSE(player.PlaySync(folder.Path() + "half.wav"));

  const std::string decodedHalf = Decoded(folder.Path() + "half.wav", SampleType::Int16);
  EXPECT_EQ(folder.ReadFile("out.raw").size(), decodedHalf.size());
  EXPECT_GT(decodedHalf.size(), 7000u);
  EXPECT_NE(player.LastFailure().find("cut short"), std::string::npos) << player.LastFailure();
}

TEST_F(AlsaPlaybackTest, ABadFileDoesNotOpenTheDevice) {
  folder.WriteFile("text.wav", "not a sound\n");
  AlsaTestConfig config(folder.Path(), AlsaTestConfig::RawFileDevice(Out()));
  EXPECT_FALSE(player.PlaySync(folder.Path() + "text.wav"));
  EXPECT_FALSE(folder.Exists("out.raw"));
}

TEST_F(AlsaPlaybackTest, NoAudioDeviceFails) {
  const std::string wav = folder.Path() + "a.wav";
  Sox("-r 8000 -c 1 -b 16 -e signed-integer", wav, 0.2);
  AlsaTestConfig config(folder.Path(), AlsaTestConfig::MissingCard());
  EXPECT_FALSE(player.PlaySync(wav));
  EXPECT_NE(player.LastFailure().find("audio device"), std::string::npos) << player.LastFailure();
}

TEST_F(SoundServerPlaybackTest, PlaybackOnAPacedDeviceLastsAtLeastTheSound) {
  const std::string wav = folder.Path() + "second.wav";
  Sox("-r 44100 -c 2 -b 16 -e signed-integer", wav, 1.0);
  AlsaTestConfig config(folder.Path(), AlsaTestConfig::Pulse());
  // A null sink that nobody listens to closely plays ahead of the clock, up to what its streams
  // hold; a listener's small blocks keep it to the clock, as a sound card is.
  SinkMonitor listener(server->Server(), PulseNullSink::MonitorSource(), 44100, 2);
  ASSERT_TRUE(listener.Running()) << listener.Failure();

  const auto start = std::chrono::steady_clock::now();
  const bool played = player.PlaySync(wav);
  const auto elapsed = std::chrono::steady_clock::now() - start;

  EXPECT_TRUE(played) << player.LastFailure();
  // Only a lower bound: a slow machine may take longer, never less.
  EXPECT_GE(elapsed, std::chrono::milliseconds(990));
}

// A stop from another thread, in the stream's writing or in its drain (a sound shorter than the
// buffer is in the buffer whole), on both ways to a sound server, ends the call long before the
// sound would have: only that is asserted, the stop's own time is bench_playback's.
struct PacedStop {
  const char* name;
  const char* alsaDefault;
  double soundSeconds;
  std::chrono::milliseconds stopAfter;
};

void PrintTo(const PacedStop& c, std::ostream* out) { *out << c.name; }

class PacedStopTest : public SoundServerPlaybackTest,
                      public testing::WithParamInterface<PacedStop> {};

TEST_P(PacedStopTest, AStopEndsThePlaybackAtOnceWithoutAFailure) {
  const std::string wav = folder.Path() + "message.wav";
  Sox("-r 44100 -c 2 -b 16 -e signed-integer", wav, GetParam().soundSeconds);
  AlsaTestConfig config(folder.Path(), GetParam().alsaDefault);
  SinkMonitor listener(server->Server(), PulseNullSink::MonitorSource(), 44100, 2);
  ASSERT_TRUE(listener.Running()) << listener.Failure();

  std::stop_source stop;
  const auto start = std::chrono::steady_clock::now();
  std::thread stopper([&] {
    std::this_thread::sleep_for(GetParam().stopAfter);
    stop.request_stop();
  });
  const bool played = player.PlaySync(wav, stop.get_token());
  const auto elapsed = std::chrono::steady_clock::now() - start;
  stopper.join();

  EXPECT_TRUE(played) << player.LastFailure();
  EXPECT_LT(elapsed, std::chrono::duration<double>(GetParam().soundSeconds));
}

constexpr const char* kToTheServer = "type pulse";
constexpr const char* kThroughAlsa = "type plug\nslave.pcm { type pulse }";

INSTANTIATE_TEST_SUITE_P(
    Stops, PacedStopTest,
    testing::Values(
        PacedStop{"ToTheServerWhileWriting", kToTheServer, 4.0, std::chrono::milliseconds(500)},
        PacedStop{"ToTheServerInTheDrain", kToTheServer, 0.45, std::chrono::milliseconds(100)},
        PacedStop{"ThroughAlsaWhileWriting", kThroughAlsa, 4.0, std::chrono::milliseconds(500)},
        PacedStop{"ThroughAlsaInTheDrain", kThroughAlsa, 0.45, std::chrono::milliseconds(100)}),
    [](const auto& info) { return std::string(info.param.name); });

// What `pactl list sink-inputs` says of the server's playback streams.
std::string SinkInputs() {
  std::string text;
  FILE* pactl = ::popen("pactl list sink-inputs 2>&1", "r");
  if (pactl == nullptr) return text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pactl)) > 0;) text.append(buffer, n);
  ::pclose(pactl);
  return text;
}

// The desktop's mixer lists and remembers a stream by these names.
TEST_F(SoundServerPlaybackTest, OnASoundServerTheStreamIsNamedTalmona) {
  const std::string wav = folder.Path() + "long.wav";
  Sox("-r 44100 -c 2 -b 16 -e signed-integer", wav, 1.5);
  AlsaTestConfig config(folder.Path(), AlsaTestConfig::Pulse());

  std::atomic<bool> done{false};
  bool played = false;
  std::thread playing([&] {
    played = player.PlaySync(wav);
    done = true;
  });
  std::string listed;
  while (!done && listed.find("Sink Input #") == std::string::npos) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    listed = SinkInputs();
  }
  playing.join();

  EXPECT_TRUE(played) << player.LastFailure();
  EXPECT_NE(listed.find("application.name = \"Talmona\""), std::string::npos) << listed;
  EXPECT_NE(listed.find("media.name = \"Talmona\""), std::string::npos) << listed;
}

// A sound server's sink named in ALSA's default device is where the stream goes.
TEST_F(SoundServerPlaybackTest, TheSinkNamedByAlsasDefaultIsTheOneUsed) {
  const std::string wav = folder.Path() + "short.wav";
  Sox("-r 8000 -c 1 -b 16 -e signed-integer", wav, 0.2);

  bool playedOnNull = false;
  bool playedOnNone = false;
  {
    AlsaTestConfig config(folder.Path(), "type pulse\ndevice \"null\"");
    playedOnNull = player.PlaySync(wav);
  }
  {
    AlsaTestConfig config(folder.Path(), "type pulse\ndevice \"no-such-sink\"");
    playedOnNone = player.PlaySync(wav);
  }

  EXPECT_TRUE(playedOnNull) << player.LastFailure();
  EXPECT_FALSE(playedOnNone);
  EXPECT_NE(player.LastFailure().find("No such entity"), std::string::npos) << player.LastFailure();
}

TEST_F(SoundServerPlaybackTest, ASoundServerThatGoesAwayMidwayFails) {
  const std::string wav = folder.Path() + "long.wav";
  Sox("-r 8000 -c 1 -b 16 -e signed-integer", wav, 4.0);
  AlsaTestConfig config(folder.Path(), AlsaTestConfig::Pulse());

  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    server->Stop();
  });
  const bool played = player.PlaySync(wav);
  stopper.join();

  EXPECT_FALSE(played);
  EXPECT_NE(player.LastFailure(), "");
}

}  // namespace
