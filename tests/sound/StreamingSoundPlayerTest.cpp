/*
 * Tests StreamingSoundPlayer against a RecordingAudioDevice, with WAV files written to a
 * TempFolder either by the WavBytes helpers or by external tools. Each test gets a fresh folder,
 * device and player, calls PlaySync, and then checks the device's log and LastFailure.
 * Parameterised suites cover files from streaming writers, stops arriving at different points, and
 * files that must be rejected before the device is opened.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stop_token>

#include "platform/sound/StreamingSoundPlayer.h"
#include "platform/sound/WavLayout.h"
#include "tests/sound/RecordingAudioDevice.h"
#include "tests/sound/WavBytes.h"
#include "tests/support/TempFolder.h"

namespace {

// Copies the samples' in-memory bytes, two per sample, so they compare directly with device.bytes.
std::string AsBytes(const std::vector<int16_t>& samples) {
  std::string bytes(samples.size() * 2, '\0');
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

// 16-bit mono: two bytes a frame; stereo: four.
constexpr size_t kMonoChunkFrames = StreamingSoundPlayer::kChunkBytes / 2;
constexpr size_t kStereoChunkFrames = StreamingSoundPlayer::kChunkBytes / 4;

class StreamingSoundPlayerTest : public testing::Test {
 protected:
  TempFolder folder;
  RecordingAudioDevice device;
  // Declared after device, so the player is constructed after the device it refers to and
  // destroyed before it.
  StreamingSoundPlayer player{device};
};

TEST_F(StreamingSoundPlayerTest, StreamsTheWholeFileInBoundedChunksAndDrainsBeforeReturning) {
  // Several chunks and a part chunk at the end.
  const auto samples = Ramp(2 * (3 * kStereoChunkFrames + 100));
  // The ramp counts samples, two to a stereo frame: three whole chunks and then 100 frames.
  folder.WriteFile("long.wav", PcmWav16(samples, 2, 22050));

  EXPECT_TRUE(player.PlaySync(folder.Path() + "long.wav"));

  EXPECT_EQ(device.format, (StreamFormat{SampleType::Int16, 2, 22050}));
  EXPECT_EQ(device.bytes, AsBytes(samples));
  // No write may exceed one chunk, and a single drain follows the last write.
  for (const size_t frames : device.writes) EXPECT_LE(frames, kStereoChunkFrames);
  EXPECT_EQ(device.drains, 1);
  EXPECT_FALSE(device.writeAfterDrain);
  // Zero open outputs means the output was released before PlaySync returned.
  EXPECT_EQ(device.openOutputs, 0);
  EXPECT_EQ(player.LastFailure(), "");
}

TEST_F(StreamingSoundPlayerTest, AFileCutShortPlaysWhatItHoldsThenFails) {
  const auto samples = Ramp(1000);
  const std::string whole = PcmWav16(samples, 1, 8000);
  // The 44-byte header still declares 1000 samples, but only the first 600 (1200 bytes) follow it.
  folder.WriteFile("cut.wav", whole.substr(0, 44 + 600 * 2));

  EXPECT_FALSE(player.PlaySync(folder.Path() + "cut.wav"));

  // Exactly the 600 samples held reach the device and are drained once before the failure is
  // reported.
  EXPECT_EQ(device.bytes, AsBytes({samples.begin(), samples.begin() + 600}));
  EXPECT_EQ(device.drains, 1);
  EXPECT_NE(player.LastFailure().find("cut short"), std::string::npos) << player.LastFailure();
}

// The chunk is sized in bytes: a file that declares a thousand channels takes no more memory
// than a mono one (in frames it would be 1024 times the size).
TEST_F(StreamingSoundPlayerTest, ManyChannelsStreamInChunksOfTheSameSizeInBytes) {
  folder.WriteFile("wide.wav", FloatWavSilence(1024, 40, 8000));

  EXPECT_TRUE(player.PlaySync(folder.Path() + "wide.wav"));

  EXPECT_EQ(device.format, (StreamFormat{SampleType::Float32, 1024, 8000}));
  // 40 frames of 1024 four-byte samples make 163840 bytes.
  EXPECT_EQ(device.bytes.size(), 40u * 1024 * 4);
  // More than one write, each within kChunkBytes, shows that the file was split by bytes and not
  // by frames.
  EXPECT_GT(device.writes.size(), 1u);
  for (const size_t frames : device.writes) {
    EXPECT_LE(frames * device.format.BytesPerFrame(), StreamingSoundPlayer::kChunkBytes);
  }
}

// Writers that stream a WAV file to a pipe cannot go back to fill in its lengths and leave a
// placeholder far beyond the file's end. The files are made here by the tools themselves.
struct WriterCase {
  const char* name;
  // Run through the shell by std::system after OUT is set to the file's path.
  const char* command;  // writes the file named by $OUT
  // Bytes per frame in the tool's output, used to turn the file's data bytes into frames.
  size_t sourceBytesPerFrame;
  // Whether PlaySync is expected to succeed: false only for the file cut after writing.
  bool whole;
};

void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

const WriterCase kWriters[] = {
    {"SoxPcm16ToAPipe",
     "sox -q -n -t wav -e signed-integer -b 16 -r 8000 -c 1 - synth 0.3 sine 440 | cat > \"$OUT\"",
     2, true},
    {"SoxFloatStereoToAPipe",
     "sox -q -n -t wav -e floating-point -b 32 -r 8000 -c 2 - synth 0.3 sine 440 | cat > \"$OUT\"",
     8, true},
    {"EspeakNgToStdout", "espeak-ng --stdout 'CQ CQ test' | cat > \"$OUT\"", 2, true},
    {"ArecordToStdout",
     "arecord -q -D null -f S16_LE -r 8000 -c 1 -t wav - | head -c 8044 > \"$OUT\"", 2, true},
    // A file written whole, then cut: its length is a real one, and the file lacks half of it.
    {"SoxFileCutShort",
     "sox -q -n -e signed-integer -b 16 -r 8000 -c 1 \"$OUT.whole.wav\" synth 0.3 sine 440 && "
     "head -c 2444 \"$OUT.whole.wav\" > \"$OUT\"",
     2, false},
};

class StreamingWriterTest : public StreamingSoundPlayerTest,
                            public testing::WithParamInterface<WriterCase> {};

TEST_P(StreamingWriterTest, PlaysToTheEndOfTheFileAndFailsOnlyWhenItIsCutShort) {
  const std::string path = folder.Path() + "made.wav";
  // Sets the shell variable OUT before the tool's command so that the command writes to path.
  const std::string command = std::string("OUT='") + path + "'; " + GetParam().command;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string bytes = folder.ReadFile("made.wav");
  std::istringstream in(bytes);
  // The data bytes the file actually holds after its data header, whatever length the header
  // declares.
  const uint64_t dataBytes = bytes.size() - WavLayout::Read(in).DataOffset();

  EXPECT_EQ(player.PlaySync(path), GetParam().whole) << player.LastFailure();

  // Frames are compared rather than bytes, since the device's frame size can differ from the
  // source's.
  EXPECT_EQ(device.bytes.size() / device.format.BytesPerFrame(),
            dataBytes / GetParam().sourceBytesPerFrame);
  // A drain happens whether or not the file turns out to be cut short.
  EXPECT_EQ(device.drains, 1);
}

INSTANTIATE_TEST_SUITE_P(Writers, StreamingWriterTest, testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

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
  folder.WriteFile("a.wav", PcmWav16(Ramp(5 * kStereoChunkFrames), 1, 8000));
  // 5 * kStereoChunkFrames mono samples are two and a half mono chunks, so three writes are
  // needed, and the second one throws.
  device.failAtWrite = 2;

  EXPECT_FALSE(player.PlaySync(folder.Path() + "a.wav"));

  // The failed second write is logged and nothing follows it: no drain, and the output has been
  // destroyed.
  EXPECT_EQ(device.writes.size(), 2u);
  EXPECT_EQ(device.drains, 0);
  EXPECT_EQ(device.openOutputs, 0);
  EXPECT_NE(player.LastFailure().find("device unplugged"), std::string::npos);
}

// A stop is what the operator asked for: no failure, no drain, and nothing more handed to the
// device once it came, wherever it came.
struct StopCase {
  const char* name;
  // Written as hookAtWrite; 0 never matches, because writes are numbered from 1.
  int atWrite;         // the write in progress when the stop comes; 0: before the call
  // Frames the device received; 16-bit mono, so bytes divided by two.
  size_t framesTaken;  // what the device had been given by then
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StopTest : public StreamingSoundPlayerTest, public testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, EndsThePlaybackAtOnceWithoutAFailure) {
  // Four mono chunks, enough to leave writes to come after a stop in the third.
  folder.WriteFile("long.wav", PcmWav16(Ramp(4 * kMonoChunkFrames), 1, 8000));
  std::stop_source stop;
  if (GetParam().atWrite == 0) stop.request_stop();
  device.hookAtWrite = GetParam().atWrite;
  // Captures stop by reference, so a request made inside the device's write reaches the same
  // stop_source whose token PlaySync holds.
  device.atWrite = [&] { stop.request_stop(); };

  EXPECT_TRUE(player.PlaySync(folder.Path() + "long.wav", stop.get_token()));

  EXPECT_EQ(device.bytes.size() / 2, GetParam().framesTaken);
  EXPECT_EQ(device.drains, 0);
  EXPECT_EQ(device.callsAfterStop, 0);
  EXPECT_EQ(device.openOutputs, 0);
  EXPECT_EQ(player.LastFailure(), "");
}

// InTheThirdWrite expects two chunks: the write under way when the stop comes adds nothing.
INSTANTIATE_TEST_SUITE_P(Stops, StopTest,
                         testing::Values(StopCase{"BeforeTheCall", 0, 0},
                                         StopCase{"InTheFirstWrite", 1, 0},
                                         StopCase{"InTheThirdWrite", 3, 2 * kMonoChunkFrames}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StreamingSoundPlayerTest, AStopInTheDrainEndsItBeforeTheFileIsJudged) {
  // Cut short, which would fail once played out: the operator stopped it first.
  folder.WriteFile("cut.wav", PcmWav16(Ramp(1000), 1, 8000).substr(0, 44 + 600 * 2));
  std::stop_source stop;
  // The stop arrives inside the drain; since drains stays 0, that drain counts as stopped and not
  // as finished.
  device.atDrain = [&] { stop.request_stop(); };

  // Succeeds although the file is cut short, because the stop came before the file was judged.
  EXPECT_TRUE(player.PlaySync(folder.Path() + "cut.wav", stop.get_token()));

  EXPECT_EQ(device.bytes.size() / 2, 600u);
  EXPECT_EQ(device.drains, 0);
  EXPECT_EQ(player.LastFailure(), "");
}

struct BadFile {
  // Used by PrintTo and as the instantiated test's name suffix.
  const char* name;
  // Makes the file in the folder and returns the path to play.
  std::string (*make)(const TempFolder&);
};

void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

// A linear congruential generator with a fixed seed, keeping the top byte of each state, so the
// same 4096 bytes appear on every run.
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
       // A header that declares 1000 samples with no data after it; unlike a file cut partway
       // through its data, this must fail before the device opens.
       f.WriteFile("header.wav", PcmWav16(Ramp(1000), 1, 8000).substr(0, 44));
       return f.Path() + "header.wav";
     }},
    {"NoSamples",
     [](const TempFolder& f) {
       // A complete header that declares zero data bytes.
       f.WriteFile("empty.wav", PcmWav16({}, 1, 8000));
       return f.Path() + "empty.wav";
     }},
    {"RiffWithoutDataChunk",
     [](const TempFolder& f) {
       // The first 36 bytes hold RIFF and the fmt chunk but no data chunk header.
       f.WriteFile("nodata.wav", PcmWav16({}, 1, 8000).substr(0, 36));
       return f.Path() + "nodata.wav";
     }},
    {"NotWave",
     [](const TempFolder& f) {
       std::string bytes = PcmWav16(Ramp(100), 1, 8000);
       // Bytes 8 to 11 hold the RIFF form type, here replaced.
       bytes.replace(8, 4, "AVI ");
       f.WriteFile("movie.wav", bytes);
       return f.Path() + "movie.wav";
     }},
    {"CorruptFormatChunk",
     [](const TempFolder& f) {
       std::string bytes = PcmWav16(Ramp(100), 1, 8000);
       // In the 44-byte header these two bytes are the little-endian channel count.
       bytes[22] = 0;  // no channels
       bytes[23] = 0;
       f.WriteFile("zero-channels.wav", bytes);
       return f.Path() + "zero-channels.wav";
     }},
};

class BadFileTest : public StreamingSoundPlayerTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, FailsWithAReasonWithoutOpeningTheDevice) {
  EXPECT_FALSE(player.PlaySync(GetParam().make(folder)));
  // Zero opens means the file was rejected before the device was touched.
  EXPECT_EQ(device.opens, 0);
  EXPECT_NE(player.LastFailure(), "");
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
