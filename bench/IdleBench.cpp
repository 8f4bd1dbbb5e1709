// Wakeups of the idle program, beside a bare Qt window's. The built talmona is started as the
// operator starts it: from a folder of its own with its port I/O library and a settings file
// that keys LPT1 (on the simulated port, so that no transmitter is keyed). Once it has settled,
// every context switch of each of its threads over the measured time is counted from /proc
// (each wake from a sleep is one); then a request to end (SIGTERM) and the time to its end.
// Usage: bench_idle [seconds], 10 by default. Qt's offscreen platform, or the X server in
// DISPLAY when TALMONA_BENCH_PLATFORM=xcb.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Start-up, the first paint and the settings' read are over by then, on a loaded machine too.
constexpr auto kSettle = 3s;

int BareWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(352, 49);
  window.show();
  return QApplication::exec();
}

pid_t Start(const std::string& program, const char* argument) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Qt's notes about the platform and the port library's about the simulated port are not
    // part of the figures.
    if (std::freopen("/dev/null", "w", stderr) == nullptr) std::_Exit(126);
    ::execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  return pid;
}

struct Thread {
  std::string name;
  long switches = 0;
};

long Field(const std::string& status, const char* key) {
  const size_t at = status.find(key);
  return at == std::string::npos ? 0 : std::atol(status.c_str() + at + std::strlen(key));
}

// Every thread of the process by its id: its name and its context switches so far.
std::map<int, Thread> ThreadsOf(pid_t pid) {
  std::map<int, Thread> threads;
  std::error_code error;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream statusFile(task.path() / "status");
    const std::string status((std::istreambuf_iterator<char>(statusFile)),
                             std::istreambuf_iterator<char>());
    std::ifstream commFile(task.path() / "comm");
    Thread thread;
    std::getline(commFile, thread.name);
    thread.switches = Field(status, "\nvoluntary_ctxt_switches:") +
                      Field(status, "\nnonvoluntary_ctxt_switches:");
    threads[std::atoi(task.path().filename().c_str())] = thread;
  }
  return threads;
}

// Waits for the process's end for at most `limit`; -1 if it did not end.
int WaitForEnd(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) return -1;
    std::this_thread::sleep_for(1ms);
  }
  return status;
}

std::string Described(int status) {
  if (status == -1) return "did not end";
  if (WIFEXITED(status)) return "ended with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("ended by ") + ::strsignal(WTERMSIG(status));
  return "ended";
}

void MeasureIdle(const char* who, pid_t pid, int seconds) {
  std::this_thread::sleep_for(kSettle);
  const std::map<int, Thread> before = ThreadsOf(pid);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const std::map<int, Thread> after = ThreadsOf(pid);
  long total = 0;
  std::string perThread;
  for (const auto& [id, thread] : after) {
    const auto earlier = before.find(id);
    const long switches =
        thread.switches - (earlier == before.end() ? 0 : earlier->second.switches);
    total += switches;
    char line[128];
    std::snprintf(line, sizeof line, "\n    thread %-7d %-16s %6.2f /s", id, thread.name.c_str(),
                  static_cast<double>(switches) / seconds);
    perThread += line;
  }
  std::printf("%-16s %6.2f wakeups/s over %d s, %zu threads%s\n", who,
              static_cast<double>(total) / seconds, seconds, after.size(), perThread.c_str());
  const auto asked = Clock::now();
  ::kill(pid, SIGTERM);
  const int status = WaitForEnd(pid, 10s);
  if (status == -1) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  std::printf("    SIGTERM: %s after %.1f ms\n", Described(status).c_str(),
              std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
}

}  // namespace

int main(int argc, char** argv) {
  const char* platform = std::getenv("TALMONA_BENCH_PLATFORM");
  ::setenv("QT_QPA_PLATFORM", platform != nullptr ? platform : "offscreen", 1);
  if (argc == 2 && std::strcmp(argv[1], "--bare-window") == 0) return BareWindow(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

  TempFolder folder;
  for (const char* file : {TALMONA_PATH, PORTIO_LIBRARY_PATH}) {
    const std::filesystem::path from(file);
    std::filesystem::copy_file(from, folder.Path() + from.filename().string());
  }
  folder.WriteFile("settings.ini", "btnText0=CQ\r\nPTTPort=LPT1\r\nPTTDelay=200\r\n");
  ::setenv("TALMONA_PORTIO_TRACE", (folder.Path() + "ptt.trace").c_str(), 1);

  std::printf("Idle after %lld s to settle, on the %s platform\n",
              static_cast<long long>(kSettle.count()),
              platform != nullptr ? platform : "offscreen");
  MeasureIdle("talmona", Start(folder.Path() + "talmona", nullptr), seconds);
  MeasureIdle("bare Qt window", Start("/proc/self/exe", "--bare-window"), seconds);
  return 0;
}
