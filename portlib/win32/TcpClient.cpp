/*
 * A Winsock TCP client for line-based exchanges, each bounded by a deadline. Connect starts
 * Winsock once, resolves the host and tries each address with a non-blocking socket until one
 * connects. Send and ReceiveLine loop over partial transfers and wait through select for no longer
 * than the time left. Received bytes gather in received_ until TakeLine finds a whole line. Close
 * drops both the socket and those bytes.
 */
#include "portlib/TcpClient.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>

#include "portlib/win32/SystemErrorText.h"

namespace {

std::string ErrorText(int code) {
  return SystemErrorText(static_cast<unsigned long>(code), "Winsock error ");
}

// Winsock is started once for the process and left running: the program may use it too.
bool StartWinsock(std::string& why) {
  // error is static, so every later call reports the first start's failure without trying
  // WSAStartup again.
  static std::once_flag started;
  static int error = 0;
  std::call_once(started, [] {
    WSADATA data;
    error = ::WSAStartup(MAKEWORD(2, 2), &data);
  });
  if (error == 0) return true;
  why = "Winsock does not start (" + ErrorText(error) + ")";
  return false;
}

// Rounds up to whole microseconds and never goes negative: 1.5 ms left gives 0 s and 1500 us. A
// deadline already passed gives 0, so select only polls.
timeval TimeLeft(TcpClient::Deadline deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
  const long long us = left.count() > 0 ? left.count() : 0;
  timeval time;
  time.tv_sec = static_cast<long>(us / 1000000);
  time.tv_usec = static_cast<long>(us % 1000000);
  return time;
}

enum class Wait { kRead, kWrite };

// The failed set is watched as well, because Winsock reports a failed non-blocking connect through
// the except set rather than the write set.
bool WaitFor(SOCKET socket, Wait wait, TcpClient::Deadline deadline, std::string& why) {
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(socket, &ready);
  fd_set failed;
  FD_ZERO(&failed);
  FD_SET(socket, &failed);
  timeval time = TimeLeft(deadline);
  // Winsock ignores select's first argument, so 0 is passed.
  const int count = ::select(0, wait == Wait::kRead ? &ready : nullptr,
                             wait == Wait::kWrite ? &ready : nullptr, &failed, &time);
  if (count > 0 && FD_ISSET(socket, &ready)) return true;
  if (count == 0) {
    why = "no answer in time";
  } else if (count > 0) {
    // A socket in the failed set carries its own error in SO_ERROR.
    int error = 0;
    int length = sizeof error;
    ::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length);
    why = ErrorText(error);
  } else {
    why = ErrorText(::WSAGetLastError());
  }
  return false;
}

}  // namespace

bool TcpClient::Connect(const std::string& host, uint16_t port, Deadline deadline,
                        std::string& why) {
  // Closing first means a reconnect starts with no socket and an empty line buffer.
  Close();
  if (!StartWinsock(why)) return false;
  std::vector<HostAddress> addresses;
  if (!Resolve(host, port, deadline, addresses, why)) return false;
  for (const HostAddress& address : addresses) {
    SOCKET s = ::socket(address.family, address.type, address.protocol);
    if (s == INVALID_SOCKET) {
      why = ErrorText(::WSAGetLastError());
      continue;
    }
    u_long nonBlocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    bool connected = ::connect(s, reinterpret_cast<const sockaddr*>(address.address.data()),
                               static_cast<int>(address.address.size())) == 0;
    if (!connected) {
      const int error = ::WSAGetLastError();
      if (error == WSAEWOULDBLOCK) {
        connected = WaitFor(s, Wait::kWrite, deadline, why);
        // Only the timeout is reworded here; other failures keep the system's words.
        if (!connected && why == "no answer in time") why = "the connection was not made in time";
      } else {
        why = ErrorText(error);
      }
    }
    if (connected) {
      // Each command is one short line that should leave at once.
      const BOOL on = TRUE;
      ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
      socket_ = static_cast<intptr_t>(s);
      break;
    }
    ::closesocket(s);
  }
  // When no address connected, why holds the failure of the last one tried.
  return IsOpen();
}

bool TcpClient::Send(const std::string& text, Deadline deadline, std::string& why) {
  const auto s = static_cast<SOCKET>(socket_);
  size_t sent = 0;
  while (sent < text.size()) {
    const int count = ::send(s, text.data() + sent, static_cast<int>(text.size() - sent), 0);
    if (count != SOCKET_ERROR) {
      sent += static_cast<size_t>(count);
    } else if (::WSAGetLastError() == WSAEWOULDBLOCK) {
      if (!WaitFor(s, Wait::kWrite, deadline, why)) return false;
    } else {
      why = ErrorText(::WSAGetLastError());
      return false;
    }
  }
  return true;
}

bool TcpClient::ReceiveLine(std::string& line, Deadline deadline, std::string& why) {
  const auto s = static_cast<SOCKET>(socket_);
  for (;;) {
    // A line left over from an earlier receive is returned before the socket is touched.
    if (TakeLine(line)) return true;
    if (!MayReceiveMore(deadline, why)) return false;
    if (!WaitFor(s, Wait::kRead, deadline, why)) return false;
    char buffer[256];
    const int count = ::recv(s, buffer, sizeof buffer, 0);
    if (count > 0) {
      received_.append(buffer, static_cast<size_t>(count));
    } else if (count == 0) {
      why = "the connection was closed";
      return false;
    } else if (::WSAGetLastError() != WSAEWOULDBLOCK) {
      why = ErrorText(::WSAGetLastError());
      return false;
    }
  }
}

void TcpClient::Close() {
  received_.clear();
  if (socket_ == kNoSocket) return;
  ::closesocket(static_cast<SOCKET>(socket_));
  socket_ = kNoSocket;
}

// Pins the module holding this code so that it stays loaded for the rest of the process; call_once
// makes it a single pin.
void TcpClient::KeepCodeLoaded() {
  static std::once_flag pinned;
  std::call_once(pinned, [] {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         reinterpret_cast<LPCWSTR>(&TcpClient::KeepCodeLoaded), &module);
  });
}
