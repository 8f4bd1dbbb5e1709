// Playback cost and timing, printed as figures:
//  1. CPU time and peak memory of PlaySync into an unpaced device (ALSA's file device writing
//     to /dev/null) for a 10-minute and a 1-hour file, beside aplay playing the same files to
//     the same device. Each player runs in a child process, measured with wait4.
//  2. On a paced device (a PulseAudio null sink started here), a message keyed and played as the
//     transmitter gets it: from the PTT bit set (the port library's trace) to the first sample
//     out of the sink (its monitor, recorded meanwhile), and from the last sample out to the bit
//     cleared, on the same monotonic clock; beside paplay and aplay keyed the same way.
//  3. On the same device, a 5 s message stopped half a second after the keying, as Escape stops
//     it: from the stop to the last sample out of the sink and to the bit cleared.
// The files are 16-bit stereo at 44.1 kHz, the heaviest common case of a recorded message.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sound/StreamingSoundPlayer.h"
#include "platform/sound/posix/AlsaDevice.h"
#include "platform/sound/posix/AlsaSoundPlayer.h"
#include "tests/keying/KeyingAsHeard.h"
#include "tests/sound/AlsaTestConfig.h"
#include "tests/sound/PulseNullSink.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr int kChannels = 2;

void Put32(std::ofstream& out, uint32_t v) {
  const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
  out.write(b, 4);
}

void Put16(std::ofstream& out, uint16_t v) {
  const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
  out.write(b, 2);
}

// A 440 Hz tone, written a second at a time.
void WriteTone(const std::string& path, int seconds) {
  const uint32_t dataBytes = static_cast<uint32_t>(seconds) * kRate * kChannels * 2;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write("RIFF", 4);
  Put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, kChannels);
  Put32(out, kRate);
  Put32(out, kRate * kChannels * 2);
  Put16(out, kChannels * 2);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, dataBytes);
  std::vector<int16_t> second(kRate * kChannels);
  for (int i = 0; i < kRate; ++i) {
    const auto s = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / kRate));
    second[2 * i] = s;
    second[2 * i + 1] = s;
  }
  for (int s = 0; s < seconds; ++s) {
    out.write(reinterpret_cast<const char*>(second.data()),
              static_cast<std::streamsize>(second.size() * 2));
  }
}

struct ChildCost {
  bool ok = false;
  double cpuSeconds = 0;
  long peakKilobytes = 0;
  double wallSeconds = 0;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

template <typename Body>
ChildCost RunChild(Body body) {
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body() ? 0 : 1);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  ChildCost cost;
  cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  cost.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  cost.peakKilobytes = usage.ru_maxrss;
  cost.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  return cost;
}

bool RunAplay(const std::string& path) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execlp("aplay", "aplay", "-q", "-D", AlsaDevice::kDefaultName, path.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// aplay is exec'd in the measured child, so its figures are its own.
ChildCost AplayCost(const std::string& path) {
  return RunChild([&] {
    ::execlp("aplay", "aplay", "-q", "-D", AlsaDevice::kDefaultName, path.c_str(),
             static_cast<char*>(nullptr));
    return false;
  });
}

// The player runs in a fresh copy of this program, so that, like aplay, it starts from nothing.
ChildCost PlayerCost(const std::string& path) {
  return RunChild([&] {
    ::execl("/proc/self/exe", "bench_playback", "--play", path.c_str(),
            static_cast<char*>(nullptr));
    return false;
  });
}

int PlayOnly(const std::string& path) {
  AlsaDevice device;
  StreamingSoundPlayer player(device);
  return player.PlaySync(path) ? 0 : 1;
}

void PrintCost(const char* who, const char* length, const ChildCost& cost) {
  std::printf("  %-8s %-7s  cpu %7.3f s  peak rss %7ld KiB  wall %6.2f s  %s\n", who, length,
              cost.cpuSeconds, cost.peakKilobytes, cost.wallSeconds, cost.ok ? "ok" : "FAILED");
}

void MeasureUnpaced(const std::string& folder) {
  std::printf("Unpaced device (ALSA file device to /dev/null), 44.1 kHz 16-bit stereo:\n");
  AlsaTestConfig config(folder, AlsaTestConfig::RawFileDevice("/dev/null"));
  const std::pair<const char*, int> lengths[] = {{"10 min", 600}, {"1 hour", 3600}};
  for (const auto& [name, seconds] : lengths) {
    const std::string path = folder + "/tone-" + std::to_string(seconds) + ".wav";
    WriteTone(path, seconds);
    // Warm the page cache so both players read from memory.
    RunChild([&] { return RunAplay(path); });
    for (int run = 0; run < 3; ++run) {
      PrintCost("PlaySync", name, PlayerCost(path));
      PrintCost("aplay", name, AplayCost(path));
    }
    std::filesystem::remove(path);
  }
}

// A player that runs a command on the file and waits for it, as a script keying around that
// command would.
class CommandPlayer : public SoundPlayer {
 public:
  explicit CommandPlayer(std::vector<std::string> command) : command_(std::move(command)) {}
  bool PlaySync(const std::string& path, std::stop_token = {}) override {
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::vector<char*> argv;
      for (auto& word : command_) argv.push_back(word.data());
      argv.push_back(const_cast<char*>(path.c_str()));
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  std::vector<std::string> command_;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct PacedPlayer {
  const char* name;
  const char* alsaDefault;  // ALSA's default device meanwhile
  SoundPlayer& player;
};

// Runs the measurement on a PulseAudio null sink of the benchmark's own, the server that
// PULSE_SERVER names meanwhile; says so when there can be none.
template <class Measurement>
void OnPacedDevice(const std::string& folder, const Measurement& measure) {
  PulseNullSink server(folder);
  if (!server.Running()) {
    std::printf("  skipped: %s\n", server.Failure().c_str());
    return;
  }
  ::setenv("PULSE_SERVER", server.Server().c_str(), 1);
  measure(SinkUnderTest{server.Server(), PulseNullSink::MonitorSource()});
  ::unsetenv("PULSE_SERVER");
}

void MeasurePaced(const std::string& folder, const SinkUnderTest& sink) {
  const std::string path = folder + "/tone-3.wav";
  WriteTone(path, 3);
  AlsaSoundPlayer talmona;
  CommandPlayer paplay({"paplay"});
  CommandPlayer aplay({"aplay", "-q", "-D", AlsaDevice::kDefaultName});
  const PacedPlayer players[] = {
      {"Talmona, to the server", "type pulse", talmona},
      {"Talmona, through ALSA", "type plug\nslave.pcm { type pulse }", talmona},
      {"paplay", "type pulse", paplay},
      {"aplay, through ALSA", "type pulse", aplay},
  };
  for (const auto& [name, alsaDefault, player] : players) {
    AlsaTestConfig config(folder, alsaDefault);
    std::vector<double> leads, tails;
    for (int run = 1; run <= 5; ++run) {
      const KeyingAsHeard heard = KeyAndListen(player, path, sink, PORTIO_LIBRARY_PATH, folder);
      if (!heard.failure.empty() || !heard.played) {
        std::printf("  %-24s run %d: FAILED %s\n", name, run, heard.failure.c_str());
        continue;
      }
      leads.push_back(heard.LeadMs());
      tails.push_back(heard.TailMs());
    }
    if (leads.empty()) continue;
    std::printf(
        "  %-24s lead median %6.1f ms (%6.1f to %6.1f), tail median %+7.1f ms (%+7.1f to %+7.1f)\n",
        name, Median(leads), *std::min_element(leads.begin(), leads.end()),
        *std::max_element(leads.begin(), leads.end()), Median(tails),
        *std::min_element(tails.begin(), tails.end()),
        *std::max_element(tails.begin(), tails.end()));
  }
}

void MeasureStop(const std::string& folder, const SinkUnderTest& sink) {
  const std::string path = folder + "/tone-5.wav";
  WriteTone(path, 5);
  AlsaSoundPlayer talmona;
  const std::pair<const char*, const char*> routes[] = {
      {"Talmona, to the server", "type pulse"},
      {"Talmona, through ALSA", "type plug\nslave.pcm { type pulse }"},
  };
  for (const auto& [name, alsaDefault] : routes) {
    AlsaTestConfig config(folder, alsaDefault);
    std::vector<double> toLastSound, toRelease;
    for (int run = 1; run <= 5; ++run) {
      const KeyingAsHeard heard = KeyAndListen(talmona, path, sink, PORTIO_LIBRARY_PATH, folder,
                                               std::chrono::milliseconds(500));
      if (!heard.failure.empty() || !heard.played) {
        std::printf("  %-24s run %d: FAILED %s\n", name, run, heard.failure.c_str());
        continue;
      }
      toLastSound.push_back(heard.StopToLastSoundMs());
      toRelease.push_back(heard.StopToReleaseMs());
    }
    if (toLastSound.empty()) continue;
    std::printf(
        "  %-24s last sample out median %+6.1f ms (%+6.1f to %+6.1f), bit cleared median %6.1f "
        "ms (%6.1f to %6.1f)\n",
        name, Median(toLastSound), *std::min_element(toLastSound.begin(), toLastSound.end()),
        *std::max_element(toLastSound.begin(), toLastSound.end()), Median(toRelease),
        *std::min_element(toRelease.begin(), toRelease.end()),
        *std::max_element(toRelease.begin(), toRelease.end()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--play") return PlayOnly(argv[2]);
  std::string folder = (std::filesystem::temp_directory_path() / "talmona-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return 1;
  MeasureUnpaced(folder);
  std::printf(
      "\nPaced device (PulseAudio null sink, heard on its monitor), 3 s message keyed on the "
      "simulated LPT1 with no delay:\n"
      "  lead: PTT bit set -> first sample out of the sink; tail: last sample out -> PTT bit "
      "cleared\n");
  OnPacedDevice(folder, [&](const SinkUnderTest& sink) { MeasurePaced(folder, sink); });
  std::printf(
      "\nThe same device, a 5 s message keyed with no delay and stopped 0.5 s after the keying:\n"
      "  stop -> last sample out of the sink, and stop -> PTT bit cleared\n");
  OnPacedDevice(folder, [&](const SinkUnderTest& sink) { MeasureStop(folder, sink); });
  std::filesystem::remove_all(folder);
  return 0;
}
