// The keying sequence with the program's own player on a sound server of the test's own: what
// the transmitter gets, heard on the sink's monitor, against the trace of the port library.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <ostream>

#include "platform/sound/posix/AlsaSoundPlayer.h"
#include "tests/keying/KeyingAsHeard.h"
#include "tests/sound/AlsaTestConfig.h"
#include "tests/sound/PulseNullSink.h"
#include "tests/sound/WavBytes.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr double kMonitorResolutionMs = 1.0;

// A second of tone in the sink's own format, so the sink passes it on unchanged; no sample is
// zero, so the first and the last sample can be told from the silence around them.
std::vector<int16_t> Tone(const SinkUnderTest& sink) {
  std::vector<int16_t> samples;
  for (int frame = 0; frame < sink.rate; ++frame) {
    const auto value = static_cast<int16_t>(6000 + 4000 * std::sin(frame * 0.0627));
    samples.insert(samples.end(), static_cast<size_t>(sink.channels), value);
  }
  return samples;
}

// Both ways the player reaches a sound server: directly, where ALSA's default device is the
// server's, and through ALSA's own plugin, where the default is any other device in front of it.
struct Route {
  const char* name;
  const char* alsaDefault;
};

const Route kRoutes[] = {
    {"Direct", "type pulse"},
    {"ThroughAlsa", "type plug\nslave.pcm { type pulse }"},
};

void PrintTo(const Route& route, std::ostream* out) { *out << route.name; }

// A second of tone keyed and played on a sound server of the test's own, by the route asked for.
class KeyingOnASoundServer : public testing::TestWithParam<Route> {
 protected:
  void SetUp() override {
    server.emplace(folder.Path());
    if (!server->Running()) GTEST_SKIP() << "no PulseAudio server: " << server->Failure();
    ::setenv("PULSE_SERVER", server->Server().c_str(), 1);
    sink = {server->Server(), PulseNullSink::MonitorSource()};
    config.emplace(folder.Path(), GetParam().alsaDefault);
    tone = Tone(sink);
    folder.WriteFile("tone.wav", PcmWav16(tone, sink.channels, sink.rate));
  }
  void TearDown() override { ::unsetenv("PULSE_SERVER"); }

  KeyingAsHeard KeyAndListenToTheTone(
      std::optional<KeyingAsHeard::Clock::duration> stopAfter = {}) {
    return KeyAndListen(player, folder.Path() + "tone.wav", sink, PORTIO_LIBRARY_PATH,
                        folder.Path(), stopAfter);
  }

  TempFolder folder;
  std::optional<PulseNullSink> server;
  std::optional<AlsaTestConfig> config;
  SinkUnderTest sink;
  std::vector<int16_t> tone;
  AlsaSoundPlayer player;
};

TEST_P(KeyingOnASoundServer, EverySampleOfTheMessageLeavesTheSinkWhileTheLineIsKeyed) {
  const KeyingAsHeard heard = KeyAndListenToTheTone();

  ASSERT_EQ(heard.failure, "");
  EXPECT_TRUE(heard.played) << player.LastFailure();
  // The whole message, in order and unchanged: a tail dropped at the end is missing here.
  EXPECT_EQ(heard.heard.size(), tone.size());
  EXPECT_TRUE(heard.heard == tone);
  // Keyed before the first sample went out and dropped only after the last, as far as the
  // monitor can tell the time of a sample.
  EXPECT_GE(heard.LeadMs(), -kMonitorResolutionMs) << "the first sample went out unkeyed";
  EXPECT_GE(heard.TailMs(), -kMonitorResolutionMs) << "the line dropped before the last sample";
  std::printf("keyed %.1f ms before the first sample; dropped %.1f ms after the last\n",
              heard.LeadMs(), heard.TailMs());
}

// Stopped as Escape stops it: the sink played the start of the message, unchanged, and nothing
// after the line dropped.
TEST_P(KeyingOnASoundServer, AStoppedMessageEndsOnTheSinkBeforeTheLineDrops) {
  const KeyingAsHeard heard = KeyAndListenToTheTone(std::chrono::milliseconds(300));

  ASSERT_EQ(heard.failure, "");
  EXPECT_TRUE(heard.played) << player.LastFailure();
  EXPECT_LT(heard.heard.size(), tone.size());
  EXPECT_TRUE(std::equal(heard.heard.begin(), heard.heard.end(), tone.begin()));
  EXPECT_GE(heard.TailMs(), -kMonitorResolutionMs) << "sound went out after the line dropped";
  std::printf("stopped: last sample out %.1f ms after the stop, line dropped %.1f ms after it\n",
              heard.StopToLastSoundMs(), heard.StopToReleaseMs());
}

INSTANTIATE_TEST_SUITE_P(Routes, KeyingOnASoundServer, testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
