#pragma once

#include <string>

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/FileSystem.h"

// A text file replaced whole or not at all (see AtomicFile), written a CR LF ended line at a
// time.
class AtomicTextFile {
 public:
  AtomicTextFile(FileSystem& fileSystem, const std::string& path)  // raises IOError
      : file_(fileSystem, path) {}

  // Writes text followed by CR LF.
  void WriteLine(const std::string& text);  // raises IOError
  void Commit() { file_.Commit(); }         // raises IOError

 private:
  AtomicFile file_;
};
