#pragma once

#include "platform/runtime/FileSystem.h"

// Files through the C runtime's descriptors (binary mode, so that CR LF stays two bytes), with
// the Windows calls where the runtime has no equivalent: the replacing move and the flush to
// the disk. Descriptor errors are errno values, the others GetLastError codes.
class Win32FileSystem : public FileSystem {
 public:
  Handle OpenForReading(const std::string& path) override;
  size_t Read(Handle file, char* buffer, size_t size) override;
  uint64_t SizeOf(Handle file) override;
  Handle CreateBeside(const std::string& target, std::string& createdPath) override;
  void Write(Handle file, const char* data, size_t size) override;
  void Sync(Handle file) override;
  void Close(Handle file) override;
  void CheckWritable(const std::string& path) override;
  void Replace(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) noexcept override;
  void CreateFolder(const std::string& path) override;
};
