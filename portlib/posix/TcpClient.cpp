/*
 * The POSIX side of TcpClient. Connect resolves the host, then tries each address with a
 * non-blocking socket until one connects before the deadline. Send writes the whole string,
 * waiting on poll while the socket is full, and ReceiveLine gathers bytes into received_ until
 * TakeLine yields a complete line. Every wait is a poll bounded by the caller's deadline. socket_
 * holds the connected descriptor or kNoSocket, and Close resets both it and the buffered bytes.
 */
#include "portlib/TcpClient.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "portlib/posix/LibraryPin.h"

namespace {

// Rounded up: a wait that ended on its timeout has reached the deadline, so that callers that
// look at the clock afterwards see the time used up.
int MillisecondsLeft(TcpClient::Deadline deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // A deadline already past gives 0, not a negative count, which poll would take as waiting
  // forever.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for the socket to be ready for events; false, with why, when the deadline passed first.
bool WaitFor(int fd, short events, TcpClient::Deadline deadline, std::string& why) {
  pollfd entry{fd, events, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, MillisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0) {
      why = "no answer in time";
      return false;
    }
    // A signal cuts poll short; the loop waits again with the time then left.
    if (errno != EINTR) {
      why = std::strerror(errno);
      return false;
    }
  }
}

bool ConnectTo(int fd, const HostAddress& address, TcpClient::Deadline deadline, std::string& why) {
  if (::connect(fd, reinterpret_cast<const sockaddr*>(address.address.data()),
                static_cast<socklen_t>(address.address.size())) == 0) {
    return true;
  }
  if (errno != EINPROGRESS) {
    why = std::strerror(errno);
    return false;
  }
  // The reason WaitFor gave is replaced, so a failed poll also reads as this timeout.
  if (!WaitFor(fd, POLLOUT, deadline, why)) {
    why = "the connection was not made in time";
    return false;
  }
  // Writability only says the attempt finished; SO_ERROR says whether it succeeded.
  int error = 0;
  socklen_t length = sizeof error;
  ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
  if (error == 0) return true;
  why = std::strerror(error);
  return false;
}

}  // namespace

bool TcpClient::Connect(const std::string& host, uint16_t port, Deadline deadline,
                        std::string& why) {
  // Any earlier connection and its unread bytes are dropped first.
  Close();
  std::vector<HostAddress> addresses;
  if (!Resolve(host, port, deadline, addresses, why)) return false;
  for (const HostAddress& address : addresses) {
    const int fd =
        ::socket(address.family, address.type | SOCK_NONBLOCK | SOCK_CLOEXEC, address.protocol);
    if (fd < 0) {
      // why keeps the last address's failure, which is returned when none connected.
      why = std::strerror(errno);
      continue;
    }
    if (ConnectTo(fd, address, deadline, why)) {
      // Each command is one short line that should leave at once.
      const int on = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      socket_ = fd;
      break;
    }
    ::close(fd);
  }
  return IsOpen();
}

bool TcpClient::Send(const std::string& text, Deadline deadline, std::string& why) {
  size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t count =
        ::send(static_cast<int>(socket_), text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (count >= 0) {
      sent += static_cast<size_t>(count);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(static_cast<int>(socket_), POLLOUT, deadline, why)) return false;
    } else if (errno != EINTR) {
      why = std::strerror(errno);
      return false;
    }
  }
  return true;
}

bool TcpClient::ReceiveLine(std::string& line, Deadline deadline, std::string& why) {
  for (;;) {
    if (TakeLine(line)) return true;
    if (!MayReceiveMore(deadline, why)) return false;
    if (!WaitFor(static_cast<int>(socket_), POLLIN, deadline, why)) return false;
    char buffer[256];
    const ssize_t count = ::recv(static_cast<int>(socket_), buffer, sizeof buffer, 0);
    if (count > 0) {
      received_.append(buffer, static_cast<size_t>(count));
    } else if (count == 0) {
      why = "the connection was closed";
      return false;
    } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
      why = std::strerror(errno);
      return false;
    }
  }
}

void TcpClient::Close() {
  received_.clear();
  if (socket_ == kNoSocket) return;
  // Don't retry close on EINTR: the descriptor is gone either way.
  ::close(static_cast<int>(socket_));
  socket_ = kNoSocket;
}

void TcpClient::KeepCodeLoaded() { KeepThisLibraryLoaded(); }
