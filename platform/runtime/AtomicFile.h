#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/FileSystem.h"

// Writes a file so that it is replaced whole or not at all: the bytes go to a new file in the
// same folder, which Commit flushes to the disk and puts in the place of the old one. Destroyed
// without a Commit, or after any failure, the new file is removed and the old one stays exactly
// as it was.
class AtomicFile {
 public:
  AtomicFile(FileSystem& fileSystem, const std::string& path);  // raises IOError
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void Write(std::string_view bytes);  // raises IOError
  // Puts what was written on the disk, so that a full disk shows before anything else is done
  // towards the commit.
  void Flush();   // raises IOError
  void Commit();  // raises IOError

 private:
  void Discard() noexcept;

  FileSystem& fileSystem_;
  std::string path_;
  std::string newPath_;
  FileSystem::Handle handle_;
  bool open_ = true;
  bool committed_ = false;
};
