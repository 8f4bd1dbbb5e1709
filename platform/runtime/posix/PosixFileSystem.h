/*
 * Declares the POSIX implementation of the FileSystem interface; it overrides every operation
 * declared here, and Remove is declared noexcept.
 */
#pragma once

#include "platform/runtime/FileSystem.h"

class PosixFileSystem : public FileSystem {
 public:
  Handle OpenForReading(const std::string& path) override;
  size_t Read(Handle file, char* buffer, size_t size) override;
  uint64_t SizeOf(Handle file) override;
  /* The handle of the new file is returned, and its name comes back through createdPath. */
  Handle CreateBeside(const std::string& target, std::string& createdPath) override;
  void Write(Handle file, const char* data, size_t size) override;
  void Sync(Handle file) override;
  void Close(Handle file) override;
  void CheckWritable(const std::string& path) override;
  void Replace(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) noexcept override;
  void CreateFolder(const std::string& path) override;
};
