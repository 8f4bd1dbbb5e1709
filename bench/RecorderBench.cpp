// The message recorder's cost while it records, beside parecord on the same source: both record
// the same sine source of a sound server of the benchmark's own at the same time, for the same
// length, and the CPU time each took (user and system, from wait4) is printed with its share of
// one core. The recorder's figure includes processing and saving its take at the end.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/sound/PulseNullSink.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Cost {
  bool ok = false;
  double cpuSeconds = 0;
  long peakKilobytes = 0;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

pid_t Start(std::vector<std::string> command) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // What each prints of its take is not the benchmark's.
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) ::dup2(quiet, STDOUT_FILENO);
    std::vector<char*> argv;
    for (auto& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

Cost Finish(pid_t pid) {
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  Cost cost;
  cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  cost.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  cost.peakKilobytes = usage.ru_maxrss;
  return cost;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Print(const char* who, const std::vector<double>& cpu, double seconds, long peak, bool ok) {
  const double median = Median(cpu);
  std::printf("  %-18s cpu %6.3f s (median of %zu), %5.2f %% of a core, peak rss %6ld KiB  %s\n",
              who, median, cpu.size(), 100.0 * median / seconds, peak, ok ? "ok" : "FAILED");
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const int runs = 3;
  TempFolder folder;
  PulseNullSink server(folder.Path() + "",
                       {"module-sine-source source_name=sine frequency=440 rate=48000"});
  if (!server.Running()) {
    std::printf("no PulseAudio server, nothing measured: %s\n", server.Failure().c_str());
    return 0;
  }
  ::setenv("PULSE_SERVER", server.Server().c_str(), 1);
  // A copy of the recorder in a folder of its own, which takes its settings.ini and messages.
  const std::string recorder = folder.Path() + "talmona-recorder";
  std::filesystem::copy_file(TALMONA_RECORDER_PATH, recorder);
  const std::string parecordFile = folder.Path() + "parecord.wav";

  std::printf("Recording %d s of a 48 kHz sine source, both at once, %d runs:\n", seconds, runs);
  std::vector<double> recorderCpu;
  std::vector<double> parecordCpu;
  long recorderPeak = 0;
  long parecordPeak = 0;
  bool ok = true;
  for (int run = 0; run < runs; ++run) {
    const pid_t ours = Start({recorder, "--slot", "1", "--seconds", std::to_string(seconds),
                              "--input", "sine", "--no-trim"});
    const pid_t theirs = Start({"parecord", "--device=sine", "--channels=1", "--rate=48000",
                                "--format=s16le", "--file-format=wav", parecordFile});
    const Cost recorded = Finish(ours);
    // parecord records until it is told to stop: as long as the recorder took.
    ::kill(theirs, SIGINT);
    const Cost parecorded = Finish(theirs);
    recorderCpu.push_back(recorded.cpuSeconds);
    parecordCpu.push_back(parecorded.cpuSeconds);
    recorderPeak = std::max(recorderPeak, recorded.peakKilobytes);
    parecordPeak = std::max(parecordPeak, parecorded.peakKilobytes);
    ok = ok && recorded.ok;
  }
  Print("talmona-recorder", recorderCpu, seconds, recorderPeak, ok);
  Print("parecord", parecordCpu, seconds, parecordPeak, true);
  ::unsetenv("PULSE_SERVER");
  return 0;
}
