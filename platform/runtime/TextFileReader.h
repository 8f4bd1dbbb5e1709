#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/FileSystem.h"

// Reads a text file line by line. A line ends at LF or CR LF, the terminator not included; the
// last line needs none; lines have no length limit, and memory is bounded by the longest line.
// Bytes are kept as they are: NUL and invalid UTF-8 included.
class TextFileReader {
 public:
  TextFileReader(FileSystem& fileSystem, const std::string& path);  // raises IOError
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  bool AtEnd();  // raises IOError
  // The next line; the view stays valid until the next call. Raises IOError.
  std::string_view ReadLine();
  void Close();  // raises IOError

 private:
  bool Fill();
  void Spill(const char* start, size_t length);
  uint64_t BytesNotYetRead();
  std::string_view LineEndingAt(size_t length);

  FileSystem& fileSystem_;
  FileSystem::Handle handle_;
  bool open_ = true;
  std::unique_ptr<char[]> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool endOfFile_ = false;
  uint64_t consumed_ = 0;  // bytes read from the file so far
  // A line that runs past the end of the buffer is gathered here.
  std::string spill_;
};
