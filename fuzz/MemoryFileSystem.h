#pragma once

#include <map>
#include <string>

#include "platform/runtime/FileSystem.h"

// Files held in memory, so that a fuzz target reads and writes a settings file thousands of
// times a second without touching the disk.
class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string> files;

  Handle OpenForReading(const std::string& path) override;
  size_t Read(Handle file, char* buffer, size_t size) override;
  uint64_t SizeOf(Handle file) override;
  Handle CreateBeside(const std::string& target, std::string& createdPath) override;
  void Write(Handle file, const char* data, size_t size) override;
  void Sync(Handle) override {}
  void Close(Handle file) override;
  void CheckWritable(const std::string&) override {}
  void Replace(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) noexcept override { files.erase(path); }
  void CreateFolder(const std::string&) override {}

 private:
  struct OpenFile {
    std::string path;
    size_t position = 0;
  };
  OpenFile& Opened(Handle file);

  std::map<Handle, OpenFile> open_;
  Handle next_ = 3;
};
