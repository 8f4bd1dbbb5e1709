// Playback cost and timing, printed as figures:
//  1. CPU time and peak memory of PlaySync into an unpaced device (ALSA's file device writing
//     to /dev/null) for a 10-minute and a 1-hour file, beside aplay playing the same files to
//     the same device. Each player runs in a child process, measured with wait4.
//  2. On a paced device (a PulseAudio null sink started here): the time from the call to the
//     first frame handed to the device, from the end of the drain to the return, and the whole
//     call beyond the sound's length, beside aplay's whole run beyond the sound's length.
//  3. A stop half a second into the sound on the same device: the time from the stop to the
//     call's return, and to the last sound that leaves the sink (its monitor, recorded with
//     parec), beside the time the sink's first sound took to come out after the first write.
// The files are 16-bit stereo at 44.1 kHz, the heaviest common case of a recorded message.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/StreamingSoundPlayer.h"
#include "platform/sound/posix/AlsaDevice.h"
#include "tests/sound/AlsaTestConfig.h"
#include "tests/sound/PulseNullSink.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr int kChannels = 2;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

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

// Wraps the device to time the stream's first write and its drain.
class TimingDevice : public AudioDevice {
 public:
  std::unique_ptr<AudioOutput> Open(const StreamFormat& format) override {
    class Output : public AudioOutput {
     public:
      Output(std::unique_ptr<AudioOutput> inner, TimingDevice& owner)
          : inner_(std::move(inner)), owner_(owner) {}
      void Write(const void* frames, size_t count) override {
        if (!owner_.firstWrite) owner_.firstWrite = Clock::now();
        inner_->Write(frames, count);
      }
      void Drain() override {
        inner_->Drain();
        owner_.drained = Clock::now();
      }
      void Stop() override { inner_->Stop(); }

     private:
      std::unique_ptr<AudioOutput> inner_;
      TimingDevice& owner_;
    };
    auto output = std::make_unique<Output>(inner_.Open(format), *this);
    opened = Clock::now();
    return output;
  }

  AlsaDevice inner_;
  std::optional<Clock::time_point> opened, firstWrite, drained;
};

// A PulseAudio null sink of the benchmark's own as ALSA's default device, while it lives; says
// so when there can be none.
class PacedDevice {
 public:
  explicit PacedDevice(const std::string& folder) : server_(folder) {
    if (!server_.Running()) {
      std::printf("  skipped: %s\n", server_.Failure().c_str());
      return;
    }
    ::setenv("PULSE_SERVER", server_.Server().c_str(), 1);
    config_.emplace(folder, AlsaTestConfig::Pulse());
  }
  ~PacedDevice() {
    if (config_) ::unsetenv("PULSE_SERVER");
  }
  PacedDevice(const PacedDevice&) = delete;
  PacedDevice& operator=(const PacedDevice&) = delete;

  bool Ready() const { return config_.has_value(); }

 private:
  PulseNullSink server_;
  std::optional<AlsaTestConfig> config_;
};

void MeasurePaced(const std::string& folder) {
  std::printf("\nPaced device (PulseAudio null sink through ALSA's pulse plugin), 3 s file:\n");
  const PacedDevice paced(folder);
  if (!paced.Ready()) return;
  const std::string path = folder + "/tone-3.wav";
  constexpr double kSoundMs = 3000;
  WriteTone(path, 3);
  for (int run = 1; run <= 3; ++run) {
    TimingDevice device;
    StreamingSoundPlayer player(device);
    const auto start = Clock::now();
    const bool ok = player.PlaySync(path);
    const auto end = Clock::now();
    if (!ok || !device.firstWrite || !device.drained) {
      std::printf("  run %d: FAILED %s\n", run, player.LastFailure().c_str());
      continue;
    }
    std::printf(
        "  PlaySync run %d: call to device open %6.1f ms, to first write %6.1f ms, "
        "drain end to return %5.2f ms, total beyond the sound %6.1f ms\n",
        run, Milliseconds(*device.opened - start), Milliseconds(*device.firstWrite - start),
        Milliseconds(end - *device.drained), Milliseconds(end - start) - kSoundMs);
    const auto aplayStart = Clock::now();
    const bool aplayOk = RunAplay(path);
    std::printf("  aplay    run %d: total beyond the sound %6.1f ms %s\n", run,
                Milliseconds(Clock::now() - aplayStart) - kSoundMs, aplayOk ? "" : "FAILED");
  }
}

// A PulseAudio client run beside the measurement, ended with it.
class PulseClient {
 public:
  template <class... Args>
  explicit PulseClient(int stdoutFd, Args... args) {
    pid_ = ::fork();
    if (pid_ == 0) {
      if (stdoutFd >= 0) ::dup2(stdoutFd, STDOUT_FILENO);
      ::execlp(args..., static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~PulseClient() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  PulseClient(const PulseClient&) = delete;
  PulseClient& operator=(const PulseClient&) = delete;

 private:
  pid_t pid_ = -1;
};

// The null sink's monitor, recorded by parec as it plays: the times at which sound first and
// last came out, each read back from the arrival of its chunk by the frames after it. A silent
// stream that asks for 10 ms of latency keeps the sink rendering in blocks that short, as a
// desktop's sound server does, rather than in the long blocks an idle null sink renders.
class MonitorRecorder {
 public:
  MonitorRecorder() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    recorder_.emplace(fds[1], "parec", "parec", "--raw", "-d", "null.monitor", "--format=s16le",
                      "--rate=44100", "--channels=2", "--latency-msec=2");
    ::close(fds[1]);
    fd_ = fds[0];
    reader_ = std::thread([this] { Read(); });
  }
  ~MonitorRecorder() {
    recorder_.reset();
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) ::close(fd_);
  }

  // Waits up to the time given for the first sound.
  bool WaitForSound(Clock::duration timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return heardOnce_.wait_for(lock, timeout, [this] { return heard_; });
  }
  Clock::time_point First() {
    std::lock_guard<std::mutex> lock(mutex_);
    return first_;
  }
  Clock::time_point Last() {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_;
  }

 private:
  void Read() {
    std::vector<int16_t> chunk(4096);
    for (;;) {
      const ssize_t got = ::read(fd_, chunk.data(), chunk.size() * 2);
      if (got <= 0) return;
      const auto arrived = Clock::now();
      const size_t samples = static_cast<size_t>(got) / 2;
      for (size_t i = 0; i < samples; ++i) {
        if (std::abs(chunk[i]) < 1000) continue;
        const auto at = arrived - std::chrono::microseconds(static_cast<int64_t>(
                                      (samples - i) / kChannels * 1e6 / kRate));
        std::lock_guard<std::mutex> lock(mutex_);
        if (!heard_) first_ = at;
        last_ = at;
        heard_ = true;
        heardOnce_.notify_all();
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable heardOnce_;
  bool heard_ = false;
  Clock::time_point first_, last_;
  PulseClient pacer_{-1, "pacat", "pacat", "--raw", "--latency-msec=10", "/dev/zero"};
  std::optional<PulseClient> recorder_;
  int fd_ = -1;
  std::thread reader_;
};

void MeasureStop(const std::string& folder) {
  std::printf("\nStop half a second into a 5 s file on the paced device:\n");
  const PacedDevice paced(folder);
  if (!paced.Ready()) return;
  const std::string path = folder + "/tone-5.wav";
  WriteTone(path, 5);
  for (int run = 1; run <= 3; ++run) {
    MonitorRecorder monitor;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // parec connected
    TimingDevice device;
    StreamingSoundPlayer player(device);
    std::stop_source stop;
    Clock::time_point returned;
    bool ok = false;
    std::thread playing([&] {
      ok = player.PlaySync(path, stop.get_token());
      returned = Clock::now();
    });
    const bool heard = monitor.WaitForSound(std::chrono::seconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto stopped = Clock::now();
    stop.request_stop();
    playing.join();
    if (!heard || !device.firstWrite) {
      std::printf("  run %d: FAILED, no sound came out of the sink's monitor\n", run);
      continue;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // what still comes out
    std::printf(
        "  run %d: stop -> return %5.2f ms, stop -> last sound out %5.1f ms (sound out for "
        "%5.1f ms, from %6.1f ms after the first write)  %s\n",
        run, Milliseconds(returned - stopped), Milliseconds(monitor.Last() - stopped),
        Milliseconds(monitor.Last() - monitor.First()),
        Milliseconds(monitor.First() - *device.firstWrite), ok ? "" : "FAILED");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--play") return PlayOnly(argv[2]);
  std::string folder = (std::filesystem::temp_directory_path() / "talmona-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return 1;
  MeasureUnpaced(folder);
  MeasurePaced(folder);
  MeasureStop(folder);
  std::filesystem::remove_all(folder);
  return 0;
}
