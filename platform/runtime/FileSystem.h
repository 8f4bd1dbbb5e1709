#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The file operations the program makes, as thin wrappers over the system calls. Everything
// above this seam works on handles from here, so a test can make any one call fail.
// Every operation raises IOError on failure, except Remove, which is best effort.
class FileSystem {
 public:
  using Handle = int;

  virtual ~FileSystem() = default;

  // Opens an existing file for reading; fails when it is missing, a folder or unreadable.
  virtual Handle OpenForReading(const std::string& path) = 0;
  // Reads up to size bytes; 0 only at the end of the file.
  virtual size_t Read(Handle file, char* buffer, size_t size) = 0;
  // The file's length in bytes when it was asked.
  virtual uint64_t SizeOf(Handle file) = 0;

  // Creates a new, empty file in the folder of target, with target's permissions when it
  // exists; its name is returned in createdPath. On POSIX systems a target that is a symbolic
  // link stands for the file the link leads to, here and in Replace, so the link itself stays.
  virtual Handle CreateBeside(const std::string& target, std::string& createdPath) = 0;
  // Writes all size bytes.
  virtual void Write(Handle file, const char* data, size_t size) = 0;
  // Returns once the file's data is on the disk.
  virtual void Sync(Handle file) = 0;

  virtual void Close(Handle file) = 0;

  // Raises IOError when the file exists and this user may not write to it: the system refuses
  // it, or the file has no write permission for anyone, which was set to keep it as it is and
  // holds for a user whom the system lets past the permissions (root) too. A missing file
  // passes: writing makes it. A symbolic link stands for the file it leads to, as in Replace.
  virtual void CheckWritable(const std::string& path) = 0;

  // Puts from in the place of to in one step: a reader sees the old file or the new one.
  virtual void Replace(const std::string& from, const std::string& to) = 0;
  virtual void Remove(const std::string& path) noexcept = 0;

  // Makes the folder, unless it is there already; its parent must be.
  virtual void CreateFolder(const std::string& path) = 0;
};

// The machine's own file system.
FileSystem& SystemFileSystem();
