/*
 * Tests of take processing at 8 kHz. They cover levels relative to full scale, silence trimming
 * with margins, peak normalisation, waveform summaries and ProcessTake, which trims, then
 * normalises, and reports what it cut. ToneInSilence and Pulse build takes whose sound begins and
 * ends at known samples, so expected ranges and lengths follow from the lengths given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "recorder/take/Levels.h"
#include "recorder/take/PeakNormaliser.h"
#include "recorder/take/SilenceTrim.h"
#include "recorder/take/TakeProcessing.h"
#include "recorder/take/WaveformSummary.h"

namespace {

constexpr int kRate = 8000;

// Silence, then a tone of the amplitude given (every sample at it, alternately positive and
// negative, so that the tone's first and last samples are sound), then silence; lengths in
// milliseconds.
std::vector<int16_t> ToneInSilence(int beforeMs, int toneMs, int afterMs, double amplitude) {
  // Milliseconds become samples as ms × 8000 / 1000 in integer arithmetic, so 500 ms is 4000
  // samples.
  std::vector<int16_t> samples(static_cast<size_t>(beforeMs * kRate / 1000), 0);
  const auto sample = static_cast<int16_t>(std::lround(amplitude));
  for (int i = 0; i < toneMs * kRate / 1000; ++i) {
    // Alternating signs keep every tone sample at the full amplitude in magnitude, so the peak
    // equals the amplitude given.
    samples.push_back(static_cast<int16_t>(i % 2 == 0 ? sample : -sample));
  }
  samples.resize(samples.size() + static_cast<size_t>(afterMs * kRate / 1000), 0);
  return samples;
}

struct LevelCase {
  const char* name;
  std::vector<int16_t> samples;
  double peakDbfs;
  double rmsDbfs;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class LevelsTest : public testing::TestWithParam<LevelCase> {};

TEST_P(LevelsTest, PeakAndRmsAreRelativeToFullScale) {
  EXPECT_NEAR(PeakDbfs(GetParam().samples), GetParam().peakDbfs, 0.01);
  EXPECT_NEAR(RmsDbfs(GetParam().samples), GetParam().rmsDbfs, 0.01);
}

// -32768 is full scale, 0 dBFS, and {-32768, 0} has an RMS of 32768/√2, -3.01 dB. A square wave at
// 16384 is half scale, -6.02 dB for both measures, and a single step of 1 is 20·log10(1/32768),
// -90.31 dB.
INSTANTIATE_TEST_SUITE_P(
    Takes, LevelsTest,
    testing::Values(LevelCase{"MostNegativeSampleIsFullScale", {-32768, 0}, 0.0, -3.01},
                    LevelCase{"HalfScaleSquareWave", {16384, -16384}, -6.02, -6.02},
                    LevelCase{"OneStep", {1}, -90.31, -90.31}),
    [](const auto& info) { return info.param.name; });

TEST(LevelsTest, SilenceHasNoLevelInDecibels) {
  // All-zero and empty takes have an infinite level, which FormatDbfs prints as silent; -1.04 is
  // printed to one decimal.
  EXPECT_TRUE(std::isinf(PeakDbfs(std::vector<int16_t>(100, 0))));
  EXPECT_TRUE(std::isinf(RmsDbfs({})));
  EXPECT_EQ(FormatDbfs(PeakDbfs({})), "silent");
  EXPECT_EQ(FormatDbfs(-1.04), "-1.0 dBFS");
}

struct TrimCase {
  const char* name;
  std::vector<int16_t> samples;
  TrimSettings settings;
  SampleRange expected;
};

void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

class SilenceTrimTest : public testing::TestWithParam<TrimCase> {};

// In ToneWithSilenceAround the sound spans samples 4000 to 6400, and the default 50 ms margins of
// 400 samples widen that to {3600, 6800}. In MarginsStopAtTheEnds the margins are clamped to 0 and
// to the take's 2640 samples. The threshold is inclusive: 185 counts as sound and 184 does not.
TEST_P(SilenceTrimTest, KeepsTheSoundAndItsMargins) {
  EXPECT_EQ(SoundRange(GetParam().samples, kRate, GetParam().settings), GetParam().expected);
}

// One sample of the value given at index before, with zeros around it: before + 1 + after samples
// in all.
std::vector<int16_t> Pulse(size_t before, int16_t value, size_t after) {
  std::vector<int16_t> samples(before, 0);
  samples.push_back(value);
  samples.resize(samples.size() + after, 0);
  return samples;
}

// At 8 kHz 50 ms are 400 samples; -45 dBFS is an amplitude of 184.3.
INSTANTIATE_TEST_SUITE_P(
    Takes, SilenceTrimTest,
    testing::Values(
        TrimCase{"ToneWithSilenceAround", ToneInSilence(500, 300, 700, 10000), {}, {3600, 6800}},
        TrimCase{"MarginsStopAtTheEnds", ToneInSilence(20, 300, 10, 10000), {}, {0, 2640}},
        TrimCase{"NoMargin", Pulse(1000, 20000, 1000), {-45, 0}, {1000, 1001}},
        TrimCase{"SampleAtTheThresholdIsSound", Pulse(1000, 185, 1000), {-45, 0}, {1000, 1001}},
        TrimCase{"SampleBelowTheThresholdIsSilence", Pulse(1000, 184, 1000), {-45, 0}, {0, 0}},
        TrimCase{"NegativeSamplesCountByMagnitude", Pulse(10, -300, 10), {-45, 0}, {10, 11}},
        TrimCase{"AllSilentTrimsToNothing", std::vector<int16_t>(5000, 0), {}, {0, 0}},
        TrimCase{"EmptyTake", {}, {}, {0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(PeakNormaliserTest, BringsThePeakToTheLevelAsked) {
  for (const double target : {-1.0, -6.0, -0.1, -20.0}) {
    for (const double amplitude : {300.0, 12000.0, 32767.0}) {
      // Across quiet, loud and full-scale tones, the peak after normalising must land within 0.01
      // dB of each target.
      const auto normalised = NormalisePeak(ToneInSilence(10, 200, 10, amplitude), target);
      EXPECT_NEAR(PeakDbfs(normalised), target, 0.01) << target << " from " << amplitude;
    }
  }
}

TEST(PeakNormaliserTest, ScalesEverySampleAlike) {
  const std::vector<int16_t> samples{100, -200, 50, 0};
  // A target of AmplitudeToDbfs(400) asks for a peak of 400, twice the current 200, so every
  // sample doubles.
  EXPECT_EQ(NormalisePeak(samples, AmplitudeToDbfs(400)),
            (std::vector<int16_t>{200, -400, 100, 0}));
}

TEST(PeakNormaliserTest, FullScaleStaysWithinTheSixteenBits) {
  // +3 dBFS lies above full scale, so the result saturates at the int16 limits -32768 and 32767.
  const auto normalised = NormalisePeak(std::vector<int16_t>{-1000, 1000}, 3.0);
  EXPECT_EQ(normalised, (std::vector<int16_t>{-32768, 32767}));
}

TEST(PeakNormaliserTest, SilenceStaysSilence) {
  // An all-zero take has no peak to scale from and comes back unchanged.
  EXPECT_EQ(NormalisePeak(std::vector<int16_t>(10, 0), -1), std::vector<int16_t>(10, 0));
}

TEST(WaveformSummaryTest, EachColumnSpansItsStretch) {
  const std::vector<int16_t> samples{1, -5, 3, 7, -2, 0, 4, -8};
  // Eight samples over four columns: each column holds the low and high of two consecutive
  // samples.
  EXPECT_EQ(SummariseWaveform(samples, 4),
            (std::vector<WaveformColumn>{{-5, 1}, {3, 7}, {-2, 0}, {-8, 4}}));
  // A short peak is kept whatever the width: every sample lies in some column.
  std::vector<int16_t> click(100000, 0);
  click[54321] = 30000;
  // 100000 samples over 640 columns is about 156 samples per column; the single loud sample must
  // still show as some column's high.
  const auto summary = SummariseWaveform(click, 640);
  ASSERT_EQ(summary.size(), 640u);
  int highest = 0;
  for (const auto& column : summary) highest = std::max<int>(highest, column.high);
  EXPECT_EQ(highest, 30000);
}

TEST(WaveformSummaryTest, ShortAndEmptyTakes) {
  // Fewer samples than columns gives one column per sample; no samples or zero columns give none.
  EXPECT_EQ(SummariseWaveform(std::vector<int16_t>{5, -5}, 100).size(), 2u);
  EXPECT_TRUE(SummariseWaveform({}, 100).empty());
  EXPECT_TRUE(SummariseWaveform(std::vector<int16_t>{1}, 0).empty());
}

TEST(TakeProcessingTest, TrimsThenNormalisesAndSaysWhatItCut) {
  // The raw take has 4000 silent, 2400 tone and 5600 silent samples, 12000 in all. Trimming keeps
  // 300 ms plus two 50 ms margins, 400 ms, cutting 450 ms at the start and 650 ms at the end.
  // Normalising then brings the peak to -1 dBFS.
  const Take raw{ToneInSilence(500, 300, 700, 1000), kRate};
  const ProcessedTake processed = ProcessTake(raw, TakeOptions{});
  EXPECT_EQ(processed.take.rate, kRate);
  EXPECT_EQ(processed.take.LengthMilliseconds(), 400);
  EXPECT_EQ(processed.trimmedStartMs, 450);
  EXPECT_EQ(processed.trimmedEndMs, 650);
  EXPECT_NEAR(processed.peakDbfs, -1.0, 0.01);
  EXPECT_FALSE(processed.Silent());
  EXPECT_EQ(raw.samples.size(), 12000u) << "the raw take stays as it was";
}

TEST(TakeProcessingTest, OptionsOffKeepTheTakeAsRecorded) {
  const Take raw{ToneInSilence(500, 300, 700, 1000), kRate};
  TakeOptions options;
  options.trim = false;
  options.normalise = false;
  const ProcessedTake processed = ProcessTake(raw, options);
  // With both options off the samples come back unchanged, and the peak is the tone's own.
  EXPECT_EQ(processed.take.samples, raw.samples);
  EXPECT_EQ(processed.trimmedStartMs + processed.trimmedEndMs, 0);
  EXPECT_NEAR(processed.peakDbfs, AmplitudeToDbfs(1000), 0.01);
}

TEST(TakeProcessingTest, SilentTakeTrimsToNothing) {
  // A constant amplitude of 3 is below the trim threshold, so the whole second is trimmed away and
  // the take counts as silent.
  const ProcessedTake processed = ProcessTake(Take{std::vector<int16_t>(8000, 3), kRate}, {});
  EXPECT_TRUE(processed.Silent());
  EXPECT_TRUE(processed.take.samples.empty());
  EXPECT_EQ(processed.trimmedStartMs + processed.trimmedEndMs, 1000);
}

}  // namespace
