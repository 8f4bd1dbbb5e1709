/*
 * Builds WAV file bytes in memory for the sound tests: a canonical 44-byte header followed by
 * little-endian samples, either a given sample list as 16-bit PCM or all-zero 32-bit floats. Ramp
 * supplies sample lists whose values change from each sample to the next.
 */
#include "tests/sound/WavBytes.h"

namespace {

// Little-endian, lowest byte first, as WAV fields are stored.
void Append32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

void Append16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value));
  out.push_back(static_cast<char>(value >> 8));
}

// A plain 44-byte header: RIFF, a 16-byte fmt chunk and the data chunk's header.
std::string Header(uint16_t formatTag, int channels, int rate, int bitsPerSample,
                   uint32_t dataBytes) {
  // Bytes per frame: for example, 2 channels of 16 bits give 4.
  const auto blockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
  std::string out = "RIFF";
  // The RIFF size counts everything after this field: 4 for WAVE, 24 for the fmt chunk and 8 for
  // the data header, plus the data.
  Append32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Append32(out, 16);
  Append16(out, formatTag);
  Append16(out, static_cast<uint16_t>(channels));
  Append32(out, static_cast<uint32_t>(rate));
  // Bytes per second: 8000 Hz mono 16-bit gives 16000.
  Append32(out, static_cast<uint32_t>(rate) * blockAlign);
  Append16(out, blockAlign);
  Append16(out, static_cast<uint16_t>(bitsPerSample));
  out += "data";
  Append32(out, dataBytes);
  return out;
}

constexpr uint16_t kPcm = 1;
constexpr uint16_t kIeeeFloat = 3;

}  // namespace

std::string PcmWav16(const std::vector<int16_t>& samples, int channels, int rate) {
  std::string out = Header(kPcm, channels, rate, 16, static_cast<uint32_t>(samples.size() * 2));
  // The cast keeps the two's-complement bits, so negative samples are written correctly.
  for (const int16_t sample : samples) Append16(out, static_cast<uint16_t>(sample));
  return out;
}

std::string FloatWavSilence(int channels, int frames, int rate) {
  // Four bytes per float sample; all-zero bytes are 0.0f, which is silence.
  const auto dataBytes = static_cast<uint32_t>(channels * frames * 4);
  return Header(kIeeeFloat, channels, rate, 32, dataBytes) + std::string(dataBytes, '\0');
}

std::vector<int16_t> Ramp(size_t count) {
  std::vector<int16_t> samples(count);
  // Sample i is 7i mod 65536, shifted down by 32768: -32768, -32761, -32754 and so on, wrapping
  // after 65536 samples.
  for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(i * 7 % 65536 - 32768);
  return samples;
}
