/*
 * Runs a private pulseaudio in a forked child and waits until its unix socket accepts a
 * connection. The child runs ExecServer, which never returns. The parent polls WaitForSocket for
 * up to 15 seconds and reaps the child early if it exits. Failures are not thrown: they are kept
 * in failure_ with the end of the server's log. Stop ends the child with SIGTERM, then SIGKILL
 * after 5 seconds, and sets pid_ to -1, so later calls, including the destructor's, do nothing.
 */
#include "tests/sound/PulseNullSink.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(15);

// Readiness is judged by a successful connect, not by the socket file existing. The address is
// zero-filled and the copy stops one byte short, so the path always ends with a NUL.
bool Connects(const std::string& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
  const bool connected =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return connected;
}

// Returns only the last 600 characters of the log, or "" if the log cannot be read.
std::string Tail(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  return all.size() > 600 ? all.substr(all.size() - 600) : all;
}

// In the child: a private home and runtime folder, so the server shares nothing with any other
// on the machine, and the null sink as its only device. The sink never takes back what it has
// played to let a new stream in sooner, so its monitor carries exactly what it played. PulseAudio
// warns when run as root outside system mode, but a per-user server works as root too.
[[noreturn]] void ExecServer(const std::string& folder, const std::string& socket,
                             const std::string& log, const std::vector<std::string>& modules) {
  // Gone with the test, even when the test is killed.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  const std::string home = folder + "/home";
  const std::string runtime = folder + "/run";
  ::mkdir(home.c_str(), 0700);
  ::mkdir(runtime.c_str(), 0700);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::setenv("PULSE_RUNTIME_PATH", runtime.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  ::unsetenv("PULSE_SERVER");
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // If the log cannot be opened, the server's output goes where the test's own goes.
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out >= 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
  }
  const std::string protocol =
      "--load=module-native-protocol-unix socket=" + socket + " auth-anonymous=1";
  // --daemonize=no keeps the forked pid as the server's own, so it can be waited for and killed.
  // --exit-idle-time=-1 stops it exiting when no clients are connected, and -n skips the default
  // startup script, so only the listed modules load.
  std::vector<std::string> arguments{"pulseaudio",
                                     "--daemonize=no",
                                     "--exit-idle-time=-1",
                                     "-n",
                                     "--use-pid-file=no",
                                     "--disable-shm=yes",
                                     "--log-target=stderr",
                                     "--load=module-null-sink norewinds=1",
                                     protocol};
  for (const std::string& module : modules) arguments.push_back("--load=" + module);
  std::vector<char*> argv;
  // The pointers come from the strings in arguments, which stay alive until execvp replaces the
  // process.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ::execvp("pulseaudio", argv.data());
  ::_exit(127);
}

}  // namespace

PulseNullSink::PulseNullSink(const std::string& folder, std::vector<std::string> modules)
    : socket_(folder + "/native"), log_(folder + "/pulseaudio.log") {
  Start(folder, modules);
}

PulseNullSink::~PulseNullSink() { Stop(); }

void PulseNullSink::Start(const std::string& folder, const std::vector<std::string>& modules) {
  pid_ = ::fork();
  if (pid_ < 0) {
    failure_ = std::string("fork: ") + std::strerror(errno);
    return;
  }
  if (pid_ == 0) ExecServer(folder, socket_, log_, modules);
  // On a timeout the child may still be running, so Stop kills it before the failure is recorded.
  if (!WaitForSocket()) {
    Stop();
    if (failure_.empty()) failure_ = "pulseaudio did not come up";
    failure_ += "; its log: " + Tail(log_);
  }
}

bool PulseNullSink::WaitForSocket() {
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // WNOHANG lets the wait also notice a server that died at start, without blocking while it is
    // still coming up.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      failure_ = WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "pulseaudio is not installed"
                                                                 : "pulseaudio exited at start";
      return false;
    }
    if (Connects(socket_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void PulseNullSink::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // waitpid returns 0 while the child lives. The loop also ends when the child is reaped or
  // waitpid fails.
  while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}
