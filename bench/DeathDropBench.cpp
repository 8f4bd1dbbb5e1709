// How long after talmona-ptt dies while keyed its line is down, per route this machine can
// run: the simulated port (the drop's line in the trace, whose clock is the monotonic one) and
// Debian's rigctld with hamlib's dummy radio (asked for its PTT on a connection of the
// benchmark's own until it reads 0, each question a round trip). SIGKILL is
// the watchdog's work, SIGSEGV the fatal-signal handler's. The kernel test prints the same
// figures for ppdev and the CM108 under emulation. Prints figures; fails on nothing.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "portlib/TcpClient.h"
#include "tests/portlib/TraceLines.h"
#include "tests/support/RigctldDaemon.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRuns = 15;
constexpr auto kGiveUp = 15s;

int64_t NowMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
      .count();
}

bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + kGiveUp;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(200us);
  }
  return true;
}

// talmona-ptt keying LPT1 from the folder, with its output thrown away.
pid_t StartKeying(const std::string& folder, const std::string& trace) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (trace.empty()) {
    ::unsetenv("TALMONA_PORTIO_TRACE");
  } else {
    ::setenv("TALMONA_PORTIO_TRACE", trace.c_str(), 1);
  }
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  const std::string program = folder + "talmona-ptt";
  ::execl(program.c_str(), program.c_str(), "key", "LPT1", "60", nullptr);
  ::_exit(127);
}

// The time of the last write of LPT1's control register in the trace, and whether it keys.
bool LastControlWrite(const TempFolder& folder, uint64_t& time, bool& keyed) {
  std::vector<TraceLine> lines;
  if (!folder.Exists("ptt.trace") || !ParseTrace(folder.ReadFile("ptt.trace"), lines)) return false;
  bool found = false;
  for (const TraceLine& line : lines) {
    if (line.access.rfind("W 0x037A", 0) != 0) continue;
    found = true;
    time = line.microseconds;
    keyed = line.access == "W 0x037A 0xCF";
  }
  return found;
}

void Report(const char* what, std::vector<double> times, int failed) {
  if (times.empty()) {
    std::printf("%-46s no run dropped the line (%d failed)\n", what, failed);
    return;
  }
  std::sort(times.begin(), times.end());
  std::printf("%-46s median %7.2f ms, slowest %7.2f ms over %zu runs", what,
              times[times.size() / 2], times.back(), times.size());
  if (failed > 0) std::printf("; %d runs failed", failed);
  std::printf("\n");
}

void Simulated(const TempFolder& folder, int signal, const char* what) {
  std::vector<double> times;
  int failed = 0;
  const std::string trace = folder.Path() + "ptt.trace";
  for (int run = 0; run < kRuns; ++run) {
    std::filesystem::remove(trace);
    const pid_t tool = StartKeying(folder.Path(), trace);
    uint64_t time = 0;
    bool keyed = false;
    if (!WaitFor([&] { return LastControlWrite(folder, time, keyed) && keyed; })) {
      ::kill(tool, SIGKILL);
      ::waitpid(tool, nullptr, 0);
      ++failed;
      continue;
    }
    const int64_t signalled = NowMicroseconds();
    ::kill(tool, signal);
    ::waitpid(tool, nullptr, 0);
    if (WaitFor([&] { return LastControlWrite(folder, time, keyed) && !keyed; })) {
      times.push_back(static_cast<double>(static_cast<int64_t>(time) - signalled) / 1000.0);
    } else {
      ++failed;
    }
  }
  Report(what, times, failed);
}

// The daemon's PTT asked on one connection kept open, which a new connection per question
// (the tests' way) would slow by the daemon's accepting.
class PttProbe {
 public:
  explicit PttProbe(uint16_t port) : port_(port) {}
  std::string Ptt() { return Ask("t\n"); }
  std::string Ask(const std::string& command) {
    std::string why;
    std::string answer;
    const auto deadline = Clock::now() + 1s;
    if (!connection_.IsOpen() && !connection_.Connect("127.0.0.1", port_, deadline, why))
      return why;
    if (connection_.Send(command, deadline, why) &&
        connection_.ReceiveLine(answer, deadline, why)) {
      return answer;
    }
    connection_.Close();
    return why;
  }

 private:
  uint16_t port_;
  TcpClient connection_;
};

void Rigctld(const TempFolder& folder, PttProbe& daemon, int signal, const char* what) {
  std::vector<double> times;
  int failed = 0;
  for (int run = 0; run < kRuns; ++run) {
    const pid_t tool = StartKeying(folder.Path(), "");
    if (!WaitFor([&] { return daemon.Ptt() == "1"; })) {
      ::kill(tool, SIGKILL);
      ::waitpid(tool, nullptr, 0);
      ++failed;
      continue;
    }
    const auto signalled = Clock::now();
    ::kill(tool, signal);
    if (WaitFor([&] { return daemon.Ptt() == "0"; })) {
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - signalled).count());
    } else {
      ++failed;
    }
    ::waitpid(tool, nullptr, 0);
  }
  Report(what, times, failed);
}

}  // namespace

int main() {
  TempFolder folder;
  for (const char* file : {TALMONA_PTT_PATH, PORTIO_LIBRARY_PATH, WATCHDOG_PATH}) {
    std::filesystem::copy_file(file,
                               folder.Path() + std::filesystem::path(file).filename().string());
  }
  std::printf("From the signal to talmona-ptt keying LPT1 until the line is down:\n");
  Simulated(folder, SIGKILL, "simulated port, SIGKILL (the watchdog)");
  Simulated(folder, SIGSEGV, "simulated port, SIGSEGV (the signal handler)");

  RigctldDaemon daemon;
  std::string why;
  if (!daemon.Start(why)) {
    std::printf("rigctld: not measured (%s)\n", why.c_str());
    return 0;
  }
  folder.WriteFile("portio.ini", "LPT1=rigctld:127.0.0.1:" + std::to_string(daemon.Port()) + "\n");
  PttProbe probe(daemon.Port());
  // What the daemon itself takes, for comparison: hamlib waits after a PTT change.
  probe.Ask("T 1\n");
  const auto unkeying = Clock::now();
  probe.Ask("T 0\n");
  std::printf("%-46s %7.2f ms\n", "(rigctld's own answer to a T 0)",
              std::chrono::duration<double, std::milli>(Clock::now() - unkeying).count());
  Rigctld(folder, probe, SIGKILL, "rigctld, SIGKILL (the watchdog)");
  Rigctld(folder, probe, SIGSEGV, "rigctld, SIGSEGV (the signal handler)");
  return 0;
}
