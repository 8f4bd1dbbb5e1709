#include "platform/runtime/AtomicTextFile.h"

AtomicTextFile::AtomicTextFile(FileSystem& fileSystem, const std::string& path)
    : fileSystem_(fileSystem), path_(path), handle_(fileSystem.CreateBeside(path, newPath_)) {}

AtomicTextFile::~AtomicTextFile() {
  if (!committed_) Discard();
}

void AtomicTextFile::WriteLine(const std::string& text) {
  fileSystem_.Write(handle_, text.data(), text.size());
  fileSystem_.Write(handle_, "\r\n", 2);
}

void AtomicTextFile::Commit() {
  fileSystem_.Sync(handle_);
  open_ = false;
  fileSystem_.Close(handle_);
  fileSystem_.Replace(newPath_, path_);
  committed_ = true;
}

void AtomicTextFile::Discard() noexcept {
  if (open_) {
    open_ = false;
    try {
      fileSystem_.Close(handle_);
    } catch (...) {
      // The file is removed below whether or not its close succeeded.
    }
  }
  fileSystem_.Remove(newPath_);
}
