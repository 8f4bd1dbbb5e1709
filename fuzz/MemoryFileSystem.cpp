/*
 * Keeps each file as a string in the public map and each open handle as a path and a read
 * position, so reads, writes and sizes look the file up by path on every call. A save writes to a
 * ".new" file made beside its target, which Replace then moves over the target. Any handle that is
 * not open, or was closed, raises EBADF.
 */
#include "fuzz/MemoryFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/runtime/IOError.h"

MemoryFileSystem::OpenFile& MemoryFileSystem::Opened(Handle file) {
  const auto found = open_.find(file);
  if (found == open_.end()) throw IOError("use", "handle " + std::to_string(file), EBADF);
  return found->second;
}

FileSystem::Handle MemoryFileSystem::OpenForReading(const std::string& path) {
  if (!files.contains(path)) throw IOError("open", path, ENOENT);
  open_[next_] = OpenFile{path};
  return next_++;
}

size_t MemoryFileSystem::Read(Handle file, char* buffer, size_t size) {
  OpenFile& opened = Opened(file);
  const std::string& bytes = files[opened.path];
  // A position past the end of the string reads zero bytes instead of wrapping the unsigned
  // difference.
  const size_t count = std::min(size, bytes.size() - std::min(opened.position, bytes.size()));
  std::memcpy(buffer, bytes.data() + opened.position, count);
  opened.position += count;
  return count;
}

uint64_t MemoryFileSystem::SizeOf(Handle file) { return files[Opened(file).path].size(); }

FileSystem::Handle MemoryFileSystem::CreateBeside(const std::string& target,
                                                  std::string& createdPath) {
  createdPath = target + ".new";
  // Empties any earlier file of that name, so each save starts from nothing.
  files[createdPath].clear();
  open_[next_] = OpenFile{createdPath};
  return next_++;
}

void MemoryFileSystem::Write(Handle file, const char* data, size_t size) {
  files[Opened(file).path].append(data, size);
}

void MemoryFileSystem::Close(Handle file) {
  Opened(file);
  open_.erase(file);
}

void MemoryFileSystem::Replace(const std::string& from, const std::string& to) {
  const auto found = files.find(from);
  if (found == files.end()) throw IOError("rename", from, ENOENT);
  files[to] = std::move(found->second);
  files.erase(from);
}
