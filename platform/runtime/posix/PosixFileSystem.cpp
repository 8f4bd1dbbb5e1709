#include "platform/runtime/posix/PosixFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "platform/runtime/IOError.h"

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Links in a row that are followed before giving up, as the kernel does (ELOOP).
constexpr int kMostLinksFollowed = 40;

// A file kept as a symbolic link (into a folder of the operator's own) is replaced where the
// link leads, and the link stays. Followed one link at a time, so that a link to a file not yet
// made leads to where it will be.
std::string FollowLinks(std::string path) {
  for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length < 0) throw IOError("read link", path, errno);
    if (static_cast<size_t>(length) == sizeof target)
      throw IOError("read link", path, ENAMETOOLONG);
    const std::string text(target, static_cast<size_t>(length));
    path = text.starts_with('/') ? text : FolderOf(path) + "/" + text;
  }
  throw IOError("follow links", path, ELOOP);
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A replacement file keeps the permissions of the file it replaces; a first one gets the
// permissions any newly created file would get.
mode_t ModeForReplacementOf(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  return 0666 & ~CurrentUmask();
}

// The rename is durable only once the folder's entry is on the disk. Best effort: by then the
// new file is in place, and reporting the save as failed would be wrong.
void SyncFolder(const std::string& folder) noexcept {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileSystem::Handle PosixFileSystem::OpenForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw IOError("open", path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    throw IOError("open", path, error);
  }
  return fd;
}

size_t PosixFileSystem::Read(Handle file, char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::read(file, buffer, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) throw IOError("read", "fd " + std::to_string(file), errno);
  }
}

uint64_t PosixFileSystem::SizeOf(Handle file) {
  struct stat st {};
  if (::fstat(file, &st) != 0) throw IOError("stat", "fd " + std::to_string(file), errno);
  return static_cast<uint64_t>(st.st_size);
}

FileSystem::Handle PosixFileSystem::CreateBeside(const std::string& target,
                                                 std::string& createdPath) {
  std::string pattern = FollowLinks(target) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw IOError("create", pattern, errno);
  createdPath.assign(name.data());
  if (::fchmod(fd, ModeForReplacementOf(target)) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(createdPath.c_str());
    throw IOError("set permissions", createdPath, error);
  }
  return fd;
}

void PosixFileSystem::Write(Handle file, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(file, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IOError("write", "fd " + std::to_string(file), errno);
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void PosixFileSystem::Sync(Handle file) {
  if (::fsync(file) != 0) throw IOError("sync", "fd " + std::to_string(file), errno);
}

void PosixFileSystem::Close(Handle file) {
  // Don't retry close on EINTR: the descriptor is gone either way on Linux.
  if (::close(file) != 0 && errno != EINTR) {
    throw IOError("close", "fd " + std::to_string(file), errno);
  }
}

void PosixFileSystem::CheckWritable(const std::string& path) {
  const std::string target = FollowLinks(path);
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    throw IOError("stat", target, errno);
  }
  // The system's answer takes access lists, read-only mounts and immutable files into account;
  // the rename that replaces the file would pass over all of them.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    throw IOError("check write permission", target, errno);
  }
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    throw IOError("check write permission", target, EACCES);
  }
}

void PosixFileSystem::Replace(const std::string& from, const std::string& to) {
  const std::string finalTarget = FollowLinks(to);
  if (::rename(from.c_str(), finalTarget.c_str()) != 0) throw IOError("rename", finalTarget, errno);
  SyncFolder(FolderOf(finalTarget));
}

void PosixFileSystem::Remove(const std::string& path) noexcept { ::unlink(path.c_str()); }

void PosixFileSystem::CreateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return;
  const int error = errno;
  struct stat st {};
  if (error == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  throw IOError("make folder", path, error);
}

FileSystem& SystemFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}
