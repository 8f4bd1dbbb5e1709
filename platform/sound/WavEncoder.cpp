/*
 * Encodes mono 16-bit samples into a complete WAV file held in a string, by giving libsndfile
 * virtual I/O callbacks that work on a MemoryFile. The callbacks share one position, which Seek
 * may move anywhere at or after the start; Write grows the string to reach it, and Read returns
 * only bytes before the end. The SNDFILE is closed at the end of its inner block, before the bytes
 * are moved out, so the header has been filled in by then.
 */
#include "platform/sound/WavEncoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/sound/SoundError.h"

namespace {

// A growing file in memory, as libsndfile's virtual I/O reaches it: the header is written
// first and filled in at the end, so the writer seeks back.
struct MemoryFile {
  std::string bytes;
  sf_count_t position = 0;
};

sf_count_t Length(void* data) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(data)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* data) {
  auto& file = *static_cast<MemoryFile*>(data);
  // SEEK_SET, and any other whence value, counts from the start of the file.
  const sf_count_t base = whence == SEEK_CUR   ? file.position
                          : whence == SEEK_END ? static_cast<sf_count_t>(file.bytes.size())
                                               : 0;
  // A position before the start is refused with -1; one past the end is allowed, and a later Write
  // fills the gap.
  if (base + offset < 0) return -1;
  file.position = base + offset;
  return file.position;
}

sf_count_t Read(void* destination, sf_count_t count, void* data) {
  auto& file = *static_cast<MemoryFile*>(data);
  const auto size = static_cast<sf_count_t>(file.bytes.size());
  // Clamped at zero so that a position past the end reads nothing: with 100 bytes, position 120
  // and count 8, min(8, -20) is -20, which becomes 0.
  const sf_count_t available = std::max<sf_count_t>(0, std::min(count, size - file.position));
  std::memcpy(destination, file.bytes.data() + file.position, static_cast<size_t>(available));
  file.position += available;
  return available;
}

sf_count_t Write(const void* source, sf_count_t count, void* data) {
  auto& file = *static_cast<MemoryFile*>(data);
  const auto end = static_cast<size_t>(file.position + count);
  // resize fills any gap between the old end and the position with zero bytes.
  if (end > file.bytes.size()) file.bytes.resize(end);
  std::memcpy(file.bytes.data() + file.position, source, static_cast<size_t>(count));
  file.position += count;
  return count;
}

sf_count_t Tell(void* data) { return static_cast<MemoryFile*>(data)->position; }

struct Closer {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

}  // namespace

std::string EncodeWav(std::span<const int16_t> samples, int rate) {
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  MemoryFile memory;
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  {
    // libsndfile passes &memory back to every callback as its data; on failure no handle exists,
    // so the reason is asked for with nullptr.
    std::unique_ptr<SNDFILE, Closer> file(sf_open_virtual(&io, SFM_WRITE, &info, &memory));
    if (!file) throw SoundError(std::string("cannot make a WAV file: ") + sf_strerror(nullptr));
    const auto count = static_cast<sf_count_t>(samples.size());
    // Fewer samples written than given counts as a failure.
    if (sf_write_short(file.get(), samples.data(), count) != count) {
      throw SoundError(std::string("cannot make a WAV file: ") + sf_strerror(file.get()));
    }
  }
  // Runs only after the closing brace, so the Closer has already closed the file and the header
  // holds its final lengths.
  return std::move(memory.bytes);
}
