#pragma once

#include <cstdint>
#include <istream>

// Where a RIFF WAVE file's samples lie, as its header declares. The decoder quietly shortens a
// data chunk that runs past the end of the file, so a file cut short in copying would otherwise
// pass as a shorter, whole message.
class WavLayout {
 public:
  // Walks the chunk headers up to the data chunk; raises SoundError when the stream is not
  // RIFF WAVE or holds no data chunk.
  static WavLayout Read(std::istream& in);

  uint64_t DataOffset() const { return dataOffset_; }
  // How many bytes of the declared sample data a file of fileSize bytes lacks; 0 when it is
  // whole or when the header does not declare the length: a writer that streamed the file to a
  // pipe leaves a placeholder there (0, all ones, or a length that reaches the 2 GiB or 4 GiB
  // mark), and such a file is whole at its end.
  uint64_t MissingDataBytes(uint64_t fileSize) const;

 private:
  WavLayout(uint64_t dataOffset, uint32_t declaredDataBytes)
      : dataOffset_(dataOffset), declaredDataBytes_(declaredDataBytes) {}

  uint64_t dataOffset_;
  uint32_t declaredDataBytes_;
};
