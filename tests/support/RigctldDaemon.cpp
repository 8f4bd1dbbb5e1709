/*
 * Runs the rigctld daemon as a child process on a loopback port and asks it things over TCP, and
 * also provides two servers that misbehave. Start takes a port from the kernel; Launch forks and
 * execs the daemon, then polls until the child ends or answers the PTT query; Stop terminates and
 * reaps it. Each query opens a fresh connection through Ask, and FromAnotherClient retries it.
 * EndlessLineListener serves clients on a thread of its own until its destructor sets stopping_.
 */
#include "tests/support/RigctldDaemon.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "portlib/TcpClient.h"

namespace {

int BoundSocket(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  return fd;
}

uint16_t LocalPort(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

// Connect, send and the read of one line share a single two-second deadline. Any failure yields
// "no answer: " and the client's reason, the prefix FromAnotherClient checks for.
std::string Ask(uint16_t port, const std::string& command) {
  TcpClient client;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  std::string why;
  std::string answer;
  if (!client.Connect("127.0.0.1", port, deadline, why) || !client.Send(command, deadline, why) ||
      !client.ReceiveLine(answer, deadline, why)) {
    return "no answer: " + why;
  }
  return answer;
}

}  // namespace

RigctldDaemon::RigctldDaemon() = default;

// The socket is closed before returning, so nothing holds the port; 0 when no socket could be
// bound.
uint16_t RigctldDaemon::FreePort() {
  const int fd = BoundSocket(0);
  if (fd < 0) return 0;
  const uint16_t port = LocalPort(fd);
  ::close(fd);
  return port;
}

bool RigctldDaemon::Start(std::string& why) {
  // Another process may take the free port between the look and the daemon's bind: try again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = FreePort();
    if (Launch(why)) return true;
  }
  return false;
}

bool RigctldDaemon::Restart(std::string& why) {
  Stop();
  // port_ is kept: up to 20 launches 100 ms apart, about two seconds in all.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (Launch(why)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

bool RigctldDaemon::Launch(std::string& why) {
  const std::string port = std::to_string(port_);
  pid_ = ::fork();
  if (pid_ == 0) {
    // The daemon's chatter stays out of the test's output.
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execlp("rigctld", "rigctld", "-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", port.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid_ < 0) {
    why = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  // Up to 100 checks 50 ms apart, about five seconds, before the daemon is given up on and
  // stopped.
  for (int tries = 0; tries < 100; ++tries) {
    int status = 0;
    // WNOHANG makes this a check, not a wait. Exit code 127 is what the child uses when execlp
    // fails, so it is reported as a missing program.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      why = WIFEXITED(status) && WEXITSTATUS(status) == 127
                ? "rigctld is not installed (Debian's libhamlib-utils)"
                : "rigctld ended at once on port " + port;
      return false;
    }
    // A "0" to "t" shows the daemon is serving; no failure text from Ask equals it.
    if (Ptt() == "0") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  why = "rigctld did not answer on port " + port;
  Stop();
  return false;
}

void RigctldDaemon::Stop() {
  // pid_ of 0 or -1 must not reach kill, where 0 signals the whole process group and -1 every
  // process the caller may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// rigctld now and then drops a connection it has just taken while it serves many in a row:
// asked again, it answers (each of its commands sets or asks a state: sending one twice is safe).
std::string RigctldDaemon::FromAnotherClient(const std::string& command) const {
  std::string answer;
  for (int attempt = 0; attempt < 5; ++attempt) {
    answer = Ask(port_, command + "\n");
    if (answer.rfind("no answer", 0) != 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return answer;
}

SilentListener::SilentListener() {
  fd_ = BoundSocket(0);
  // Nothing ever accepts, so the kernel queues up to the backlog of connections that get no reply.
  // On failure port_ stays 0.
  if (fd_ >= 0 && ::listen(fd_, 8) == 0) port_ = LocalPort(fd_);
}

SilentListener::~SilentListener() {
  if (fd_ >= 0) ::close(fd_);
}

EndlessLineListener::EndlessLineListener(int answered) : answered_(answered) {
  fd_ = BoundSocket(0);
  if (fd_ < 0 || ::listen(fd_, 8) != 0) return;
  port_ = LocalPort(fd_);
  thread_ = std::thread([this] { Serve(); });
}

EndlessLineListener::~EndlessLineListener() {
  // Serve sees stopping_ within one 20 ms poll, so the join ends soon; fd_ closes only after the
  // thread is gone.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) ::close(fd_);
}

bool EndlessLineListener::Ready(int fd, short events, bool& ready) const {
  pollfd entry{fd, events, 0};
  ready = ::poll(&entry, 1, 20) > 0;
  return !stopping_;
}

// One client at a time: a client the route gave up on closes, and the next one is taken.
void EndlessLineListener::Serve() {
  bool ready = false;
  while (Ready(fd_, POLLIN, ready)) {
    if (!ready) continue;
    // Nonblocking, so Stream's sends return EAGAIN while the client does not read, and the stop
    // flag keeps being checked.
    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) continue;
    Converse(client);
    ::close(client);
  }
}

void EndlessLineListener::Converse(int client) {
  std::string received;
  bool ready = false;
  while (Ready(client, POLLIN, ready)) {
    if (!ready) continue;
    char buffer[256];
    const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
    if (count <= 0) return;
    received.append(buffer, static_cast<size_t>(count));
    for (size_t end; (end = received.find('\n')) != std::string::npos;) {
      const std::string command = received.substr(0, end);
      received.erase(0, end + 1);
      // answered_ counts down across all clients: with 1, the first command ever is answered and
      // the next, on any connection, starts the stream.
      if (answered_ == 0) return Stream(client);
      --answered_;
      const std::string answer = command == "t" ? "0\n" : "RPRT 0\n";
      ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
    }
  }
}

void EndlessLineListener::Stream(int client) {
  ++streams_;
  const std::string chunk(4096, 'x');
  bool ready = false;
  while (Ready(client, POLLOUT, ready)) {
    // While the socket is writable, it sends 4096 bytes at a time; EAGAIN is ignored, and any
    // other error, as when the client has closed, ends the stream.
    if (ready && ::send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN) {
      return;
    }
  }
}
