#include "portlib/WatchdogLink.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

constexpr int kReapWaits = 100;
constexpr useconds_t kReapPause = 1000;

// posix_spawn's settings for the watchdog: a session of its own, so that a signal to the
// program's process group (a terminal's ^C, a kill of the group) does not reach it, and every
// signal unblocked and at its default, whatever the program had set for its threads.
class SpawnSettings {
 public:
  SpawnSettings() {
    ::posix_spawnattr_init(&attributes_);
    ::posix_spawn_file_actions_init(&actions_);
  }
  ~SpawnSettings() {
    ::posix_spawnattr_destroy(&attributes_);
    ::posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  // 0, or the error number of the first setting that failed.
  int Prepare(int channel) {
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigfillset(&defaults);
    int error = ::posix_spawnattr_setflags(
        &attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (error == 0) error = ::posix_spawnattr_setsigmask(&attributes_, &none);
    if (error == 0) error = ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
    // Its standard input is the channel and nothing else of the program's stays open in it: a
    // copy of a serial port's descriptor would keep HUPCL from dropping its lines at the
    // program's death, and one of the channel's other end would keep the end from coming.
    if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions_, channel, STDIN_FILENO);
    if (error == 0) {
      error =
          ::posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (error == 0) {
      error = ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    }
    return error;
  }

  posix_spawnattr_t* Attributes() { return &attributes_; }
  posix_spawn_file_actions_t* Actions() { return &actions_; }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

}  // namespace

bool WatchdogLink::Start(const std::string& configPath, const std::string& tracePath,
                         std::string& why) {
  Close();
  int ends[2];
  // A socket pair rather than a pipe: a send to a watchdog that is gone fails with EPIPE
  // instead of raising SIGPIPE in the program.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    why = std::string("no channel to it (") + std::strerror(errno) + ")";
    return false;
  }
  std::vector<std::string> words = {program_, "--config", configPath};
  if (!tracePath.empty()) words.insert(words.end(), {"--trace", tracePath});
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  SpawnSettings settings;
  pid_t pid = -1;
  int error = settings.Prepare(ends[1]);
  if (error == 0) {
    error = ::posix_spawn(&pid, program_.c_str(), settings.Actions(), settings.Attributes(),
                          arguments.data(), environ);
  }
  ::close(ends[1]);
  if (error != 0) {
    ::close(ends[0]);
    why = program_ + " cannot be started (" + std::strerror(error) + ")";
    return false;
  }
  channel_ = ends[0];
  process_ = pid;
  return true;
}

bool WatchdogLink::Tell(const std::string& message, std::string& why) {
  if (channel_ < 0) {
    why = "it is not running";
    return false;
  }
  // Each message is far shorter than the socket's buffer, and the watchdog takes it at once.
  const ssize_t sent = ::send(static_cast<int>(channel_), message.data(), message.size(),
                              MSG_NOSIGNAL | MSG_DONTWAIT);
  if (sent == static_cast<ssize_t>(message.size())) return true;
  why = sent < 0 ? std::strerror(errno) : "the message was cut short";
  return false;
}

void WatchdogLink::Close() {
  if (channel_ >= 0) ::close(static_cast<int>(channel_));
  channel_ = -1;
  if (process_ <= 0) return;
  // Told it is done, it ends at once and is reaped here, so that a program that loads the
  // library again and again gathers no ended processes. Otherwise it may be dropping lines
  // for seconds, and is never waited for.
  const auto pid = static_cast<pid_t>(process_);
  process_ = -1;
  for (int wait = 0; done_ && wait < kReapWaits; ++wait) {
    if (::waitpid(pid, nullptr, WNOHANG) != 0) return;
    ::usleep(kReapPause);
  }
}
