/*
 * Declares a FileSystem that can be made to fail one chosen operation on its nth call, with every
 * other call passed to SystemFileSystem().
 */
#pragma once

#include <cerrno>
#include <string>

#include "platform/runtime/FileSystem.h"

// The machine's own file system, but one chosen operation fails on its n-th call (counting
// from 1).
class FaultyFileSystem : public FileSystem {
 public:
  // None, the default, matches no call, so nothing fails until FailOn is called.
  enum class Operation {
    None,
    OpenForReading,
    Read,
    CreateBeside,
    Write,
    Sync,
    Close,
    Replace,
    CreateFolder
  };

  // errorCode is the code carried by the thrown IOError.
  void FailOn(Operation operation, int nthCall, int errorCode = EIO);

  Handle OpenForReading(const std::string& path) override;
  size_t Read(Handle file, char* buffer, size_t size) override;
  uint64_t SizeOf(Handle file) override;
  Handle CreateBeside(const std::string& target, std::string& createdPath) override;
  void Write(Handle file, const char* data, size_t size) override;
  void Sync(Handle file) override;
  void Close(Handle file) override;
  void CheckWritable(const std::string& path) override { system_.CheckWritable(path); }
  void Replace(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) noexcept override;
  void CreateFolder(const std::string& path) override;

  // Handles opened or created and not yet closed; public so that tests can check it reaches zero.
  int openHandles = 0;

 private:
  void MaybeFail(Operation operation);

  // Bound to the real file system returned by SystemFileSystem() each time an instance is created.
  FileSystem& system_ = SystemFileSystem();
  Operation failing_ = Operation::None;
  int remaining_ = 0;
  int errorCode_ = EIO;
};
