#pragma once

#include <cstddef>
#include <cstdint>

// The sample types handed to the audio device. Each keeps every bit of the sources it is chosen
// for: 16-bit integers for sources of 16 bits or fewer (8 and 16-bit PCM and the companded and
// ADPCM codecs, which all decode to 16 bits or fewer), 32-bit integers for 24 and 32-bit PCM,
// 32-bit float for float sources (a 64-bit float source keeps a 24-bit mantissa, more than any
// converter resolves).
enum class SampleType { Int16, Int32, Float32 };

constexpr size_t BytesPerSample(SampleType type) { return type == SampleType::Int16 ? 2 : 4; }

// Interleaved frames in the machine's byte order.
struct StreamFormat {
  SampleType sampleType = SampleType::Int16;
  int channels = 1;
  int rate = 8000;

  size_t BytesPerFrame() const {
    return BytesPerSample(sampleType) * static_cast<size_t>(channels);
  }
  bool operator==(const StreamFormat&) const = default;
};
