// Loads large settings files and prints the time and peak memory of each load beside a raw read
// of the same file. Each measurement runs in a child process of its own, so that the peak
// memory it reports is its own.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "bench/SilentDialogs.h"
#include "core/MessageSlots.h"
#include "platform/runtime/posix/PosixFileSystem.h"
#include "settings/SettingsStore.h"

namespace {

struct Sink : SettingsState {
  void SetSlotCaption(int slot, std::string_view caption) override { captions[slot] = caption; }
  void SetSlotPath(int slot, std::string_view path) override { paths[slot] = path; }
  PTT& Ptt() override { return ptt; }
  void SetPortAddress(uint16_t) override {}
  std::string captions[kMessageSlotCount];
  std::string paths[kMessageSlotCount];
  PTT ptt;
};

void WriteAll(int fd, const std::string& bytes) {
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::perror("write");
    std::exit(1);
  }
}

void MakeManyLines(const std::string& path, int lines) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string chunk;
  for (int i = 0; i < lines; ++i) {
    const int slot = i % kMessageSlotCount;
    chunk += (i % 2 ? "btnText" : "filepath") + std::to_string(slot) + "=/home/op/messages/" +
             std::to_string(i) + "_cq_contest.wav\r\n";
    if (chunk.size() > (1 << 20)) {
      WriteAll(fd, chunk);
      chunk.clear();
    }
  }
  WriteAll(fd, chunk + "PTTPort=LPT1\r\nPTTDelay=250\r\n");
  ::close(fd);
}

void MakeOneLongLine(const std::string& path, size_t bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  WriteAll(fd, "filepath0=");
  const std::string chunk(1 << 20, 'a');
  for (size_t written = 0; written < bytes; written += chunk.size()) WriteAll(fd, chunk);
  WriteAll(fd, "\r\n");
  ::close(fd);
}

void ReadRaw(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  static char buffer[64 * 1024];
  size_t total = 0;
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) total += static_cast<size_t>(n);
  ::close(fd);
  if (total == 0) std::exit(1);
}

void LoadWithStore(const std::string& folder) {
  PosixFileSystem fileSystem;
  SilentDialogs dialogs;
  Sink sink;
  SettingsStore(fileSystem, dialogs, folder).LoadSettings(sink);
}

// Runs work in a child and returns its wall time in seconds and peak resident memory in MiB.
std::pair<double, double> Measure(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    work();
    std::_Exit(0);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, usage.ru_maxrss / 1024.0};
}

void Compare(const char* title, const std::string& folder) {
  const std::string file = folder + "settings.ini";
  ReadRaw(file);  // warm the page cache so both runs read from memory
  auto raw = Measure([&] { ReadRaw(file); });
  auto load = Measure([&] { LoadWithStore(folder); });
  // The best of a few runs: the figures are the code's, not the machine's other work.
  for (int run = 1; run < 5; ++run) {
    raw = std::min(raw, Measure([&] { ReadRaw(file); }));
    load = std::min(load, Measure([&] { LoadWithStore(folder); }));
  }
  std::printf("%s\n", title);
  std::printf("  raw read      %8.3f s  peak %8.1f MiB\n", raw.first, raw.second);
  std::printf("  LoadSettings  %8.3f s  peak %8.1f MiB  (%.2f x raw time)\n", load.first,
              load.second, load.first / raw.first);
}

}  // namespace

int main() {
  char pattern[] = "/tmp/talmona-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const std::string folder = std::string(pattern) + "/";
  const std::string file = folder + "settings.ini";

  MakeManyLines(file, 1'000'000);
  Compare("1,000,000 lines (about 50 MB)", folder);
  MakeOneLongLine(file, 100u << 20);
  Compare("one line of 100 MB", folder);

  ::unlink(file.c_str());
  ::rmdir(pattern);
  return 0;
}
