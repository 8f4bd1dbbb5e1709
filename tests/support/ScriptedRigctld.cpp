/*
 * Serves scripted answers to line commands over loopback TCP on a thread of its own, one
 * connection at a time. Serve accepts, Converse splits the bytes into lines, and Answer picks each
 * reply under the mutex it shares with Commands. A byte that the destructor writes to a pipe wakes
 * any blocked poll, so the thread can be joined.
 */
#include "tests/support/ScriptedRigctld.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Waits for the socket to be readable or the stop pipe to be written; false on the stop.
bool Readable(int fd, int stop) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
  // Blocks with no timeout; a poll interrupted by a signal is retried.
  while (::poll(fds, 2, -1) < 0) {
    if (errno != EINTR) return false;
  }
  // The stop pipe wins even when the socket is also readable. Its byte is never read, so every
  // later call returns false too.
  return (fds[1].revents & POLLIN) == 0;
}

}  // namespace

namespace {

std::map<std::string, ScriptedRigctld::Turns> Always(
    const std::map<std::string, std::string>& answers) {
  std::map<std::string, ScriptedRigctld::Turns> turns;
  // One answer per command, which the Turns rule then repeats every time.
  for (const auto& [command, answer] : answers) turns[command] = {answer};
  return turns;
}

}  // namespace

ScriptedRigctld::ScriptedRigctld(std::map<std::string, std::string> answers)
    : ScriptedRigctld(Always(answers)) {}

ScriptedRigctld::ScriptedRigctld(std::map<std::string, Turns> answers)
    : answers_(std::move(answers)) {
  // Any setup failure leaves port_ at 0 and starts no thread, so the destructor has nothing to
  // join.
  if (::pipe(stopPipe_) != 0) return;
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 4) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  server_ = std::thread([this] { Serve(); });
}

ScriptedRigctld::~ScriptedRigctld() {
  // Wakes the thread wherever it is blocked, in Serve or in Converse.
  if (stopPipe_[1] >= 0) (void)::write(stopPipe_[1], "x", 1);
  if (server_.joinable()) server_.join();
  for (int fd : {listener_, stopPipe_[0], stopPipe_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

std::vector<std::string> ScriptedRigctld::Commands() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

void ScriptedRigctld::Serve() {
  while (Readable(listener_, stopPipe_[0])) {
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    Converse(connection);
    ::close(connection);
  }
}

void ScriptedRigctld::Converse(int connection) {
  std::string pending;
  char buffer[256];
  while (Readable(connection, stopPipe_[0])) {
    const ssize_t got = ::read(connection, buffer, sizeof buffer);
    if (got <= 0) return;
    pending.append(buffer, static_cast<size_t>(got));
    // The erase sits in the loop's step, so the kSilence continue still drops the line it has
    // handled.
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      const std::string answer = Answer(pending.substr(0, end));
      // kSilence sends no reply, yet the connection stays open and later commands are still read.
      if (answer == kSilence) continue;
      const std::string line = answer + "\n";
      if (::send(connection, line.data(), line.size(), MSG_NOSIGNAL) < 0) return;
    }
  }
}

std::string ScriptedRigctld::Answer(const std::string& command) {
  const std::lock_guard<std::mutex> lock(mutex_);
  commands_.push_back(command);
  const auto found = answers_.find(command);
  // Unknown commands and empty Turns get "RPRT -8"; the command is recorded either way.
  if (found == answers_.end() || found->second.empty()) return "RPRT -8";
  Turns& turns = found->second;
  const std::string answer = turns.front();
  // The front is removed only while more than one remains: with Turns{"RPRT -11", "RPRT 0"}, the
  // first time answers "RPRT -11", and every later time answers "RPRT 0".
  if (turns.size() > 1) turns.erase(turns.begin());
  return answer;
}
