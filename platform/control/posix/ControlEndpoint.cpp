#include "platform/control/ControlEndpoint.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <utility>

// A Unix stream socket in a folder that only the user can enter, so that the folder keeps
// everyone else out before the socket's own mode and the peer check do. A lock file beside the
// socket says whether a program holds the endpoint: the kernel lets go of it however that
// program ends, so a socket left by a killed one is told from a live one without a race
// between two programs starting at once.

namespace {

constexpr const char* kLockName = "/control.lock";
// A client that does not read its answers is not waited for longer than this.
constexpr int kWriteTimeoutSeconds = 2;
// How soon a wait for a peer to hang up sees a Shutdown of its own.
constexpr int kHangUpPollMilliseconds = 100;

std::string SystemReason(const std::string& what, int error) {
  return what + ": " + ::strerror(error);
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Empty when the folder is the user's own and no one else may enter it; else why not.
std::string WhyFolderIsNotPrivate(const std::string& folder) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return SystemReason(folder, errno);
  if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
  if (info.st_uid != ::geteuid()) return folder + " belongs to another user";
  if ((info.st_mode & 077) != 0) return folder + " may be entered by other users";
  return {};
}

bool FillSocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

struct PeerCredentials {
  bool known = false;
  ucred credentials{};
};

PeerCredentials CredentialsOf(int fd) {
  PeerCredentials peer;
  socklen_t size = sizeof peer.credentials;
  peer.known = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer.credentials, &size) == 0;
  return peer;
}

class SocketConnection : public ControlConnection {
 public:
  explicit SocketConnection(int fd) : fd_(fd), peer_(CredentialsOf(fd)) {
    const timeval timeout{kWriteTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  }

  size_t Read(char* buffer, size_t size) override {
    for (;;) {
      const ssize_t got = ::recv(fd_.Get(), buffer, size, 0);
      if (got >= 0) return static_cast<size_t>(got);
      if (errno == EINTR) continue;
      // A peer that reset the connection has gone as surely as one that closed it.
      if (errno == ECONNRESET) return 0;
      throw ControlEndpointError(SystemReason("control connection: reading failed", errno));
    }
  }

  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t put = ::send(fd_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) {
        throw ControlEndpointError(SystemReason("control connection: writing failed", errno));
      }
      bytes.remove_prefix(static_cast<size_t>(put));
    }
  }

  // A half-closed socket reads as ended but stays open; a closed one hangs up.
  void WaitForPeerToClose() override {
    for (;;) {
      if (shut_) return;
      pollfd wait{fd_.Get(), 0, 0};
      const int ready = ::poll(&wait, 1, kHangUpPollMilliseconds);
      if (ready < 0 && errno != EINTR) return;
      if (ready > 0 && (wait.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return;
    }
  }

  void Shutdown() noexcept override {
    shut_ = true;
    ::shutdown(fd_.Get(), SHUT_RDWR);
  }

  bool PeerIsThisUser() const override {
    return peer_.known && peer_.credentials.uid == ::geteuid();
  }

  std::string PeerName() const override {
    if (!peer_.known) return "a peer of unknown uid";
    return "uid " + std::to_string(peer_.credentials.uid);
  }

 private:
  Descriptor fd_;
  PeerCredentials peer_;
  std::atomic<bool> shut_{false};
};

class SocketListener : public ControlListener {
 public:
  SocketListener(int socket, int lock, const std::string& path) : socket_(socket), lock_(lock) {
    std::memcpy(path_.data(), path.c_str(), path.size() + 1);
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
      throw ControlEndpointError(SystemReason("control endpoint: cannot make a pipe", errno));
    }
    wakeRead_.Reset(wake[0]);
    wakeWrite_.Reset(wake[1]);
  }

  ~SocketListener() override { Close(); }

  std::unique_ptr<ControlConnection> Accept() override {
    for (;;) {
      if (closed_) return nullptr;
      std::array<pollfd, 2> waits{{{socket_.Get(), POLLIN, 0}, {wakeRead_.Get(), POLLIN, 0}}};
      if (::poll(waits.data(), waits.size(), -1) < 0) {
        if (errno == EINTR) continue;
        throw ControlEndpointError(SystemReason("control endpoint: waiting failed", errno));
      }
      if (closed_ || (waits[1].revents & POLLIN) != 0) return nullptr;
      const int client = ::accept4(socket_.Get(), nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) return std::make_unique<SocketConnection>(client);
      // A client that gave up before it was taken, or a passing shortage: the next one counts.
      if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN || errno == EMFILE ||
          errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        continue;
      }
      throw ControlEndpointError(SystemReason("control endpoint: accepting failed", errno));
    }
  }

  void Close() noexcept override {
    if (closed_.exchange(true)) return;
    RemoveNow();
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite_.Get(), &wake, 1);
  }

  void RemoveNow() noexcept override {
    if (!removed_.exchange(true)) ::unlink(path_.data());
  }

 private:
  Descriptor socket_;
  // Held for as long as the endpoint is this program's, and let go with the process.
  Descriptor lock_;
  Descriptor wakeRead_;
  Descriptor wakeWrite_;
  std::array<char, sizeof(sockaddr_un::sun_path)> path_{};
  std::atomic<bool> closed_{false};
  std::atomic<bool> removed_{false};
};

ControlListenResult Failed(std::string reason) {
  return {ControlListenResult::Outcome::Failed, nullptr, "control endpoint: " + reason};
}

// Makes the folder for the user alone, or finds it so.
std::string PrepareFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return SystemReason("cannot make " + folder, errno);
  }
  return WhyFolderIsNotPrivate(folder);
}

// Takes away a socket that no program holds any more; anything else at its path is left.
std::string RemoveStaleSocket(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    return errno == ENOENT ? std::string() : SystemReason(path, errno);
  }
  if (!S_ISSOCK(info.st_mode)) return path + " is there and is no socket";
  if (::unlink(path.c_str()) != 0) return SystemReason("cannot remove the stale " + path, errno);
  return {};
}

}  // namespace

ControlAddress ThisUsersControlAddress() {
  const char* runtimeDir = ::getenv("XDG_RUNTIME_DIR");
  struct stat info {};
  const bool usable = runtimeDir != nullptr && runtimeDir[0] == '/' &&
                      ::stat(runtimeDir, &info) == 0 && S_ISDIR(info.st_mode) &&
                      info.st_uid == ::geteuid() && (info.st_mode & 022) == 0;
  return ControlAddress::ForPosix(usable ? runtimeDir : "", ::geteuid());
}

ControlListenResult ListenForControl(const ControlAddress& address) {
  sockaddr_un socketAddress;
  if (!FillSocketAddress(address.endpoint, socketAddress)) {
    return Failed(address.endpoint + " is too long for a socket's path");
  }
  if (const std::string why = PrepareFolder(address.folder); !why.empty()) return Failed(why);

  const std::string lockPath = address.folder + kLockName;
  Descriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.Get() < 0) return Failed(SystemReason("cannot open " + lockPath, errno));
  if (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return {ControlListenResult::Outcome::AnotherRuns, nullptr, {}};
    return Failed(SystemReason("cannot lock " + lockPath, errno));
  }
  if (const std::string why = RemoveStaleSocket(address.endpoint); !why.empty()) {
    return Failed(why);
  }

  Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.Get() < 0) return Failed(SystemReason("cannot make a socket", errno));
  if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&socketAddress),
             sizeof socketAddress) != 0) {
    return Failed(SystemReason("cannot bind " + address.endpoint, errno));
  }
  // Inside a folder no one else may enter, so the moment before the mode is set is no gap.
  if (::chmod(address.endpoint.c_str(), 0600) != 0 || ::listen(socket.Get(), 8) != 0) {
    const int error = errno;
    ::unlink(address.endpoint.c_str());
    return Failed(SystemReason("cannot open " + address.endpoint, error));
  }
  try {
    auto listener =
        std::make_unique<SocketListener>(socket.Release(), lock.Release(), address.endpoint);
    return {ControlListenResult::Outcome::Opened, std::move(listener), {}};
  } catch (const ControlEndpointError& error) {
    ::unlink(address.endpoint.c_str());
    return Failed(error.what());
  }
}

std::unique_ptr<ControlConnection> ConnectToControl(const ControlAddress& address) {
  sockaddr_un socketAddress;
  if (!FillSocketAddress(address.endpoint, socketAddress)) {
    throw ControlEndpointError(address.endpoint + " is too long for a socket's path");
  }
  struct stat info {};
  if (::lstat(address.folder.c_str(), &info) != 0 && errno == ENOENT) return nullptr;
  if (const std::string why = WhyFolderIsNotPrivate(address.folder); !why.empty()) {
    throw ControlEndpointError("control endpoint: " + why);
  }
  Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.Get() < 0) {
    throw ControlEndpointError(SystemReason("control endpoint: cannot make a socket", errno));
  }
  while (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&socketAddress),
                   sizeof socketAddress) != 0) {
    if (errno == EINTR) continue;
    if (errno == ENOENT || errno == ECONNREFUSED) return nullptr;
    throw ControlEndpointError(
        SystemReason("control endpoint: cannot connect to " + address.endpoint, errno));
  }
  auto connection = std::make_unique<SocketConnection>(socket.Release());
  if (!connection->PeerIsThisUser()) {
    throw ControlEndpointError("control endpoint: " + address.endpoint +
                               " is held by another user's program (" + connection->PeerName() +
                               ")");
  }
  return connection;
}
