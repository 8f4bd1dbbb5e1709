/*
 * Forwards each file operation to the machine's file system, first giving the chosen operation a
 * chance to throw an IOError carrying the configured error code. MaybeFail counts down only calls
 * of the chosen operation and throws on the nth; afterwards the count stays at zero, so each
 * FailOn arms one fault. openHandles rises on each successful open or create and falls on each
 * close, so tests can check for leaked handles.
 */
#include "tests/support/FaultyFileSystem.h"

#include "platform/runtime/IOError.h"

// Replaces any earlier setting; an nthCall of 0 or less injects no fault.
void FaultyFileSystem::FailOn(Operation operation, int nthCall, int errorCode) {
  failing_ = operation;
  remaining_ = nthCall;
  errorCode_ = errorCode;
}

void FaultyFileSystem::MaybeFail(Operation operation) {
  if (operation != failing_ || remaining_ <= 0) return;
  // The count reaches zero only once, so the same operation succeeds from then on.
  if (--remaining_ == 0) throw IOError("injected fault", "", errorCode_);
}

FileSystem::Handle FaultyFileSystem::OpenForReading(const std::string& path) {
  // The fault comes before the real call, so a failed open opens nothing and leaves openHandles
  // unchanged.
  MaybeFail(Operation::OpenForReading);
  const Handle handle = system_.OpenForReading(path);
  ++openHandles;
  return handle;
}

size_t FaultyFileSystem::Read(Handle file, char* buffer, size_t size) {
  MaybeFail(Operation::Read);
  return system_.Read(file, buffer, size);
}

// Never faulted, and neither are CheckWritable and Remove.
uint64_t FaultyFileSystem::SizeOf(Handle file) { return system_.SizeOf(file); }

FileSystem::Handle FaultyFileSystem::CreateBeside(const std::string& target,
                                                  std::string& createdPath) {
  MaybeFail(Operation::CreateBeside);
  const Handle handle = system_.CreateBeside(target, createdPath);
  ++openHandles;
  return handle;
}

void FaultyFileSystem::Write(Handle file, const char* data, size_t size) {
  MaybeFail(Operation::Write);
  system_.Write(file, data, size);
}

void FaultyFileSystem::Sync(Handle file) {
  MaybeFail(Operation::Sync);
  system_.Sync(file);
}

void FaultyFileSystem::Close(Handle file) {
  // The count and the real close happen before the fault, so the handle is gone even when the
  // injected fault is thrown.
  --openHandles;
  system_.Close(file);
  // A close that fails still releases the handle, as on the real system.
  MaybeFail(Operation::Close);
}

void FaultyFileSystem::Replace(const std::string& from, const std::string& to) {
  MaybeFail(Operation::Replace);
  system_.Replace(from, to);
}

void FaultyFileSystem::Remove(const std::string& path) noexcept { system_.Remove(path); }

void FaultyFileSystem::CreateFolder(const std::string& path) {
  MaybeFail(Operation::CreateFolder);
  system_.CreateFolder(path);
}
