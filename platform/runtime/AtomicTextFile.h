#pragma once

#include <string>

#include "platform/runtime/FileSystem.h"

// Writes a text file so that it is replaced whole or not at all: the lines go to a new file in
// the same folder, which Commit flushes to the disk and puts in the place of the old one.
// Destroyed without a Commit, or after any failure, the new file is removed and the old one
// stays exactly as it was.
class AtomicTextFile {
 public:
  AtomicTextFile(FileSystem& fileSystem, const std::string& path);  // raises IOError
  ~AtomicTextFile();
  AtomicTextFile(const AtomicTextFile&) = delete;
  AtomicTextFile& operator=(const AtomicTextFile&) = delete;

  // Writes text followed by CR LF.
  void WriteLine(const std::string& text);  // raises IOError
  void Commit();                            // raises IOError

 private:
  void Discard() noexcept;

  FileSystem& fileSystem_;
  std::string path_;
  std::string newPath_;
  FileSystem::Handle handle_;
  bool open_ = true;
  bool committed_ = false;
};
