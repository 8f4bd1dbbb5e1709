#include "tests/sound/WavBytes.h"

namespace {

void Append32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

void Append16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value));
  out.push_back(static_cast<char>(value >> 8));
}

}  // namespace

std::string PcmWav16(const std::vector<int16_t>& samples, int channels, int rate) {
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  const auto blockAlign = static_cast<uint16_t>(channels * 2);
  std::string out = "RIFF";
  Append32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Append32(out, 16);
  Append16(out, 1);
  Append16(out, static_cast<uint16_t>(channels));
  Append32(out, static_cast<uint32_t>(rate));
  Append32(out, static_cast<uint32_t>(rate) * blockAlign);
  Append16(out, blockAlign);
  Append16(out, 16);
  out += "data";
  Append32(out, dataBytes);
  for (const int16_t sample : samples) Append16(out, static_cast<uint16_t>(sample));
  return out;
}

std::vector<int16_t> Ramp(size_t count) {
  std::vector<int16_t> samples(count);
  for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(i * 7 % 65536 - 32768);
  return samples;
}
