/*
 * Runs a one-thread line proxy on loopback. The constructor binds a listener on a port the system
 * picks and starts Serve, which polls the listener and every client/daemon pair in 20 ms steps.
 * Daemon bytes go to the client unchanged; client bytes are cut into lines and passed on one by
 * one, except the first "T 1" after StallNextKeying, which is held until the stall ends and then
 * sent to that pair's daemon. While a keying is held, every other client line is dropped. The
 * destructor sets stopping_ and joins, so Serve closes its sockets before the listener is closed.
 */
#include "tests/support/StallingProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// With connect true the socket connects to the daemon's port; otherwise it binds and listens with
// a backlog of 8, and port 0 lets the system choose. Any failure closes the socket and gives -1.
int LoopbackSocket(uint16_t port, bool connect) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const auto* where = reinterpret_cast<const sockaddr*>(&address);
  if (fd < 0 || (connect ? ::connect(fd, where, sizeof address)
                         : ::bind(fd, where, sizeof address) || ::listen(fd, 8)) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  return fd;
}

void SendAll(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE; a failed or zero send gives
    // up on the rest of the text without a word.
    const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

// Waits a second at most for the daemon's answer line, which is thrown away.
void AwaitAnswer(int fd) {
  const auto deadline = Clock::now() + std::chrono::seconds(1);
  char byte = 0;
  while (Clock::now() < deadline) {
    pollfd entry{fd, POLLIN, 0};
    // The 20 ms polls let the one-second deadline be checked between them; reading stops at the
    // newline, an error, or the peer closing.
    if (::poll(&entry, 1, 20) <= 0) continue;
    if (::recv(fd, &byte, 1, 0) <= 0 || byte == '\n') return;
  }
}

struct Pair {
  int client;
  int daemon;
  std::string received;  // from the client, after the last full line
};

}  // namespace

StallingProxy::StallingProxy(uint16_t daemonPort, std::chrono::milliseconds stall)
    : daemonPort_(daemonPort), stall_(stall) {
  // On failure port_ stays 0 and no thread is started, so the destructor's join is skipped.
  listener_ = LoopbackSocket(0, false);
  if (listener_ < 0) return;
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Started last, once port_ is set, since Serve reads the fields set above.
  thread_ = std::thread([this] { Serve(); });
}

StallingProxy::~StallingProxy() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

void StallingProxy::Serve() {
  std::vector<Pair> pairs;
  // The daemon connection the held keying goes to, and when.
  std::optional<std::pair<int, Clock::time_point>> held;
  const auto dropPair = [&](size_t i) {
    ::close(pairs[i].client);
    // The held daemon connection stays open when its client goes, so the held "T 1" can still be
    // sent; it is closed after delivery instead.
    if (!held || held->first != pairs[i].daemon) ::close(pairs[i].daemon);
    pairs.erase(pairs.begin() + static_cast<long>(i));
  };
  while (!stopping_) {
    // Delivery blocks this thread for up to a second awaiting the answer, so no other pair is
    // served meanwhile; delivered_ is set once the answer came or the second ran out.
    if (held && Clock::now() >= held->second) {
      SendAll(held->first, "T 1\n");
      AwaitAnswer(held->first);
      bool paired = false;
      for (const Pair& pair : pairs) paired = paired || pair.daemon == held->first;
      if (!paired) ::close(held->first);
      held.reset();
      delivered_ = true;
    }
    std::vector<pollfd> polled{{listener_, POLLIN, 0}};
    for (const Pair& pair : pairs) {
      polled.push_back({pair.client, POLLIN, 0});
      polled.push_back({pair.daemon, POLLIN, 0});
    }
    // polled holds the listener at 0, then each pair's client at 1 + 2i and daemon at 2 + 2i; a
    // timeout goes round again, so the held keying's time is checked about every 20 ms.
    if (::poll(polled.data(), polled.size(), 20) <= 0) continue;
    // Backwards, so that a pair dropped does not move the ones still to look at.
    for (size_t i = pairs.size(); i-- > 0;) {
      char buffer[512];
      // The daemon side is read first, so a pair whose daemon closed is dropped before its client
      // is looked at.
      if (polled[1 + 2 * i + 1].revents != 0) {
        const ssize_t n = ::recv(pairs[i].daemon, buffer, sizeof buffer, 0);
        if (n <= 0) {
          dropPair(i);
          continue;
        }
        SendAll(pairs[i].client, std::string(buffer, static_cast<size_t>(n)));
      }
      if (polled[1 + 2 * i].revents == 0) continue;
      const ssize_t n = ::recv(pairs[i].client, buffer, sizeof buffer, 0);
      if (n <= 0) {
        dropPair(i);
        continue;
      }
      Pair& pair = pairs[i];
      pair.received.append(buffer, static_cast<size_t>(n));
      // A partial line stays in received until its newline comes; e.g. "T 1\nT 0" handles "T 1"
      // and keeps "T 0" for later.
      for (size_t end; (end = pair.received.find('\n')) != std::string::npos;) {
        const std::string line = pair.received.substr(0, end);
        pair.received.erase(0, end + 1);
        // Only an exact "T 1" is held, and armed_ clears so one StallNextKeying stalls one keying;
        // while it is held, lines from every client, this one included, are lost.
        if (armed_ && line == "T 1") {
          armed_ = false;
          held.emplace(pair.daemon, Clock::now() + stall_);
        } else if (!held) {
          SendAll(pair.daemon, line + "\n");
        }
      }
    }
    if (polled[0].revents != 0) {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      // Each client gets its own daemon connection; when the daemon cannot be reached the client
      // is closed at once.
      const int daemon = client >= 0 ? LoopbackSocket(daemonPort_, true) : -1;
      if (daemon >= 0) {
        pairs.push_back({client, daemon, {}});
      } else if (client >= 0) {
        ::close(client);
      }
    }
  }
  // A held daemon connection still in a pair is closed with the pair, and only then.
  bool heldPaired = false;
  // On stopping, a keying still held and not yet due is never sent.
  for (const Pair& pair : pairs) {
    heldPaired = heldPaired || (held && pair.daemon == held->first);
    ::close(pair.client);
    ::close(pair.daemon);
  }
  if (held && !heldPaired) ::close(held->first);
}
