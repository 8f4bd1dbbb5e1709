#pragma once

#include <cerrno>
#include <string>

#include "platform/runtime/posix/PosixFileSystem.h"

// The real file system, but one chosen operation fails on its n-th call (counting from 1).
class FaultyFileSystem : public PosixFileSystem {
 public:
  enum class Operation { None, OpenForReading, Read, CreateBeside, Write, Sync, Close, Replace };

  void FailOn(Operation operation, int nthCall, int errorCode = EIO);

  Handle OpenForReading(const std::string& path) override;
  size_t Read(Handle file, char* buffer, size_t size) override;
  Handle CreateBeside(const std::string& target, std::string& createdPath) override;
  void Write(Handle file, const char* data, size_t size) override;
  void Sync(Handle file) override;
  void Close(Handle file) override;
  void Replace(const std::string& from, const std::string& to) override;

  int openHandles = 0;

 private:
  void MaybeFail(Operation operation);

  Operation failing_ = Operation::None;
  int remaining_ = 0;
  int errorCode_ = EIO;
};
