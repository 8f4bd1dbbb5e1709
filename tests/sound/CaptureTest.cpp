/*
 * Tests recording through DesktopRecordingSound, against a PulseAudio server of the test's own
 * with a 1 kHz sine source, and against ALSA alone through a device that reads its samples from a
 * file. Helpers read an exact number of frames, estimate a tone's frequency from sign changes, and
 * find the loudest sample. The server fixture starts the server in SetUp and skips the test if it
 * does not come up. It sets PULSE_SERVER so the sound object reaches that server, and TearDown
 * removes the variable again.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "platform/sound/SoundError.h"
#include "platform/sound/posix/DesktopRecordingSound.h"
#include "tests/sound/AlsaTestConfig.h"
#include "tests/sound/PulseNullSink.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads frames from the input, as many as it takes.
std::vector<int16_t> ReadFrames(SoundInput& input, size_t frames) {
  // Read may return fewer frames than asked, so the loop keeps going until the count is reached.
  std::vector<int16_t> samples(frames);
  size_t read = 0;
  while (read < frames) {
    const size_t n = input.Read(samples.data() + read, frames - read);
    // A zero return ends reading early, and the vector is cut to what arrived, so callers check
    // its size.
    if (n == 0) break;
    read += n;
  }
  samples.resize(read);
  return samples;
}

// Sign changes per second, two for each period of a tone.
double ZeroCrossingsPerSecond(const std::vector<int16_t>& samples, int rate) {
  int crossings = 0;
  // Zero counts as non-negative, so only moves across it between neighbours count as crossings.
  for (size_t i = 1; i < samples.size(); ++i) crossings += (samples[i - 1] < 0) != (samples[i] < 0);
  // Half a second of 1 kHz holds 500 periods, which is 1000 crossings, and 1000 * 48000 / 24000
  // gives 2000 per second.
  return crossings * static_cast<double>(rate) / static_cast<double>(samples.size());
}

int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  // The sample is widened before abs, so -32768 gives 32768.
  for (const int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// A sound server of the test's own with a sine source of 1 kHz at 48 kHz beside its null sink.
class ServerCaptureTest : public testing::Test {
 protected:
  void SetUp() override {
    server.emplace(folder.Path(),
                   std::vector<std::string>{"module-sine-source source_name=sine frequency=1000 "
                                            "rate=48000"});
    if (!server->Running()) GTEST_SKIP() << "no PulseAudio server: " << server->Failure();
    ::setenv("PULSE_SERVER", server->Server().c_str(), 1);
  }
  void TearDown() override { ::unsetenv("PULSE_SERVER"); }

  TempFolder folder;
  std::optional<PulseNullSink> server;
  DesktopRecordingSound sound{{"Talmona test", "org.talmona.Test"}};
};

TEST_F(ServerCaptureTest, SourcesAreListedByDescriptionTheMonitorsLast) {
  const std::vector<InputSource> expected{{"sine", "Sine source at 1000 Hz"},
                                          {"null.monitor", "Monitor of Null Output"}};
  EXPECT_EQ(sound.Inputs(), expected);
  EXPECT_EQ(sound.DefaultOutput(), "null");
}

TEST_F(ServerCaptureTest, RecordsTheSourceInMonoAtItsOwnRate) {
  const auto input = sound.OpenInput("sine");
  EXPECT_EQ(input->Rate(), 48000);
  // Half a second at 48 kHz is 24000 frames.
  const std::vector<int16_t> samples = ReadFrames(*input, 48000 / 2);
  ASSERT_EQ(samples.size(), 24000u);
  // The tolerance of 40 allows about 2% around the expected 2000.
  EXPECT_NEAR(ZeroCrossingsPerSecond(samples, 48000), 2000, 40);
  EXPECT_GT(Peak(samples), 3000);
}

TEST_F(ServerCaptureTest, NoNameIsTheServersDefaultInput) {
  const auto input = sound.OpenInput("");
  EXPECT_EQ(ReadFrames(*input, 4800).size(), 4800u);
}

TEST_F(ServerCaptureTest, UnknownInputIsReported) {
  try {
    sound.OpenInput("webcam");
    FAIL() << "opened";
  } catch (const SoundError& error) {
    EXPECT_STREQ(error.what(), "the sound server has no input \"webcam\"");
  }
}

TEST_F(ServerCaptureTest, StopEndsAReadingThreadAtOnce) {
  const auto input = sound.OpenInput("null.monitor");
  std::atomic<bool> ended{false};
  std::thread reader([&] {
    // The loop only ends when Read returns 0, which the test expects Stop to cause.
    std::vector<int16_t> block(48000);
    while (input->Read(block.data(), block.size()) > 0) {
    }
    ended = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // After 200 ms the reader must still be running, or the later timing proves nothing.
  EXPECT_FALSE(ended);
  const auto stopped = Clock::now();
  input->Stop();
  reader.join();
  EXPECT_LT(Clock::now() - stopped, std::chrono::seconds(1));
  EXPECT_EQ(ReadFrames(*input, 10).size(), 0u) << "a stopped input reads nothing";
}

// A USB microphone pulled out: the take ends with an error, not on another input.
TEST_F(ServerCaptureTest, SourceThatGoesAwayEndsTheTakeWithAnError) {
  const auto input = sound.OpenInput("sine");
  ReadFrames(*input, 4800);
  // Unloading the module removes the sine source while the input is still open on it.
  ASSERT_EQ(std::system("pactl unload-module module-sine-source"), 0);
  // Ten seconds of frames leaves ample time for the loss to surface before the request is met.
  EXPECT_THROW(ReadFrames(*input, 48000 * 10), SoundError);
}

TEST_F(ServerCaptureTest, ServerThatEndsEndsTheTakeWithAnError) {
  const auto input = sound.OpenInput("sine");
  ReadFrames(*input, 4800);
  server->Stop();
  EXPECT_THROW(ReadFrames(*input, 48000 * 10), SoundError);
}

// Without a server, ALSA's default input; here a device that sends a file's samples.
TEST(AlsaCaptureTest, WithoutAServerAlsasDefaultInputIsRecorded) {
  TempFolder folder;
  ::setenv("PULSE_SERVER", ("unix:" + folder.Path() + "nothing-here").c_str(), 1);
  std::vector<int16_t> tone(48000);
  // A square wave with a period of 48 samples, 24 high and 24 low, which is 1 kHz at 48 kHz.
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = i % 48 < 24 ? 9000 : -9000;
  std::ofstream(folder.Path() + "in.raw", std::ios::binary)
      .write(reinterpret_cast<const char*>(tone.data()),
             static_cast<std::streamsize>(tone.size() * sizeof(int16_t)));
  // The file device's infile supplies the captured samples, and what it plays goes to /dev/null.
  AlsaTestConfig config(folder.Path(),
                        "type file\nslave.pcm { type null }\nfile \"/dev/null\"\n"
                        "infile \"" +
                            folder.Path() + "in.raw\"\nformat \"raw\"");
  DesktopRecordingSound sound{{"Talmona test", "org.talmona.Test"}};
  EXPECT_EQ(sound.Inputs().at(0).name, DesktopRecordingSound::kAlsaInput);
  EXPECT_EQ(sound.DefaultOutput(), "");
  const auto input = sound.OpenInput("");
  EXPECT_EQ(input->Rate(), 48000);
  // The first half second must equal the file exactly, so nothing between the device and the
  // reader converts.
  EXPECT_EQ(ReadFrames(*input, 24000), std::vector<int16_t>(tone.begin(), tone.begin() + 24000));
  ::unsetenv("PULSE_SERVER");
}

}  // namespace
