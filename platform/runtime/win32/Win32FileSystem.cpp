#include "platform/runtime/win32/Win32FileSystem.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

#include "platform/runtime/IOError.h"

namespace {

// _read and _write move at most INT_MAX bytes a call.
unsigned int ChunkOf(size_t size) {
  return static_cast<unsigned int>(std::min<size_t>(size, INT_MAX));
}

std::string DescriptorName(int file) { return "fd " + std::to_string(file); }

// A name beside target that no file has yet; _O_EXCL makes the final check and the creation one
// step, so two savers can never share a file.
std::string CandidateBeside(const std::string& target, unsigned attempt) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%05lx%03x",
                static_cast<unsigned long>(::GetCurrentProcessId() & 0xFFFFF),
                (static_cast<unsigned>(::GetTickCount()) + attempt) & 0xFFF);
  return target + suffix;
}

}  // namespace

FileSystem::Handle Win32FileSystem::OpenForReading(const std::string& path) {
  const int fd = ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  // Opening a folder fails with EACCES on Windows, so a folder never gets this far.
  if (fd < 0) throw IOError("open", path, errno);
  return fd;
}

size_t Win32FileSystem::Read(Handle file, char* buffer, size_t size) {
  const int n = ::_read(file, buffer, ChunkOf(size));
  if (n < 0) throw IOError("read", DescriptorName(file), errno);
  return static_cast<size_t>(n);
}

uint64_t Win32FileSystem::SizeOf(Handle file) {
  struct _stat64 st {};
  if (::_fstat64(file, &st) != 0) throw IOError("stat", DescriptorName(file), errno);
  return static_cast<uint64_t>(st.st_size);
}

FileSystem::Handle Win32FileSystem::CreateBeside(const std::string& target,
                                                 std::string& createdPath) {
  // Windows keeps no permission bits to carry over: a new file gets the folder's inherited
  // access rules, as the file it replaces did.
  constexpr unsigned kAttempts = 100;
  std::string candidate;
  for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
    candidate = CandidateBeside(target, attempt);
    const int fd =
        ::_open(candidate.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
    if (fd >= 0) {
      createdPath = candidate;
      return fd;
    }
    if (errno != EEXIST) break;
  }
  throw IOError("create", candidate, errno);
}

void Win32FileSystem::Write(Handle file, const char* data, size_t size) {
  while (size > 0) {
    const int n = ::_write(file, data, ChunkOf(size));
    if (n < 0) throw IOError("write", DescriptorName(file), errno);
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void Win32FileSystem::Sync(Handle file) {
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file));
  if (handle == INVALID_HANDLE_VALUE) throw IOError("sync", DescriptorName(file), EBADF);
  if (!::FlushFileBuffers(handle)) {
    throw IOError("sync", DescriptorName(file), static_cast<int>(::GetLastError()));
  }
}

void Win32FileSystem::Close(Handle file) {
  if (::_close(file) != 0) throw IOError("close", DescriptorName(file), errno);
}

// Windows keeps the operator's read-only mark as an attribute, which _access reads.
void Win32FileSystem::CheckWritable(const std::string& path) {
  if (::_access(path.c_str(), 2) == 0 || errno == ENOENT) return;
  throw IOError("check write permission", path, errno);
}

void Win32FileSystem::Replace(const std::string& from, const std::string& to) {
  // WRITE_THROUGH: the call returns once the move is on the disk, as the folder sync does on
  // POSIX. The move replaces in one step within a volume, and from is always beside to.
  if (!::MoveFileExA(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    throw IOError("rename", to, static_cast<int>(::GetLastError()));
  }
}

void Win32FileSystem::Remove(const std::string& path) noexcept { ::DeleteFileA(path.c_str()); }

void Win32FileSystem::CreateFolder(const std::string& path) {
  if (::CreateDirectoryA(path.c_str(), nullptr)) return;
  const DWORD error = ::GetLastError();
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return;
  }
  throw IOError("make folder", path, static_cast<int>(error));
}

FileSystem& SystemFileSystem() {
  static Win32FileSystem fileSystem;
  return fileSystem;
}
