/*
 * Sends bytes through FileSystem to a file made beside the target; Commit syncs, closes and
 * renames it over the target, and until Commit finishes the destructor removes that file.
 */
#include "platform/runtime/AtomicFile.h"

AtomicFile::AtomicFile(FileSystem& fileSystem, const std::string& path)
    : fileSystem_(fileSystem), path_(path), handle_(fileSystem.CreateBeside(path, newPath_)) {}

AtomicFile::~AtomicFile() {
  if (!committed_) Discard();
}

void AtomicFile::Write(std::string_view bytes) {
  fileSystem_.Write(handle_, bytes.data(), bytes.size());
}

void AtomicFile::Flush() { fileSystem_.Sync(handle_); }

void AtomicFile::Commit() {
  fileSystem_.Sync(handle_);
  // Cleared before Close, so a Close that raises is not attempted again by Discard.
  open_ = false;
  fileSystem_.Close(handle_);
  fileSystem_.Replace(newPath_, path_);
  committed_ = true;
}

void AtomicFile::Discard() noexcept {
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
