// The kernel test's probe inside the virtual machine, linked statically because the guest has
// no C++ runtime of its own besides the one copied in for talmona-ptt. Each command is one
// observation or one act of the test's own, so the guest's script stays plain busybox sh:
//
//   guest_probe inb PORT             prints the byte at I/O port PORT (0x37a) as 0xNN
//   guest_probe outb PORT VALUE      writes VALUE to I/O port PORT (the trace's case markers)
//                                    and prints when, in monotonic microseconds, so that the
//                                    guest's own records can be set beside QEMU's trace
//   guest_probe console PORT         copies its input, byte by byte, to I/O port PORT (QEMU's
//                                    debug console at 0xe9): the guest's output, with no
//                                    driver between it and the host
//   guest_probe open DEVICE          opens DEVICE for reading and writing, without waiting
//                                    for a carrier: prints "opened", or "refused: " and why
//   guest_probe reports DEVICE       prints every report read from DEVICE (a HID gadget's
//                                    /dev/hidgN) as "<monotonic microseconds> <hex bytes>",
//                                    one line each as it arrives, until killed
//   guest_probe run-as UID GID GROUPS PROGRAM [ARGS]
//                                    runs PROGRAM in this process (same pid, so the test can
//                                    signal it) as UID:GID with the supplementary groups
//                                    GROUPS (comma-separated; "-" for none)
#include <fcntl.h>
#include <grp.h>
#include <sys/io.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::fputs(
      "usage: guest_probe inb PORT | outb PORT VALUE | console PORT | open DEVICE |\n"
      "       reports DEVICE |\n"
      "       run-as UID GID GROUPS PROGRAM [ARGS]\n",
      stderr);
  return 2;
}

unsigned long Number(const char* text) { return std::strtoul(text, nullptr, 0); }

long long MonotonicMicroseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

// ioperm rather than /dev/port: one system call, no seek arithmetic in the shell.
bool AllowPort(unsigned long port) {
  if (::ioperm(port, 1, 1) == 0) return true;
  std::fprintf(stderr, "guest_probe: ioperm 0x%lx: %s\n", port, std::strerror(errno));
  return false;
}

int ReadPort(const char* portText) {
  const unsigned long port = Number(portText);
  if (!AllowPort(port)) return 1;
  std::printf("0x%02X\n", ::inb(port));
  return 0;
}

int WritePort(const char* portText, const char* valueText) {
  const unsigned long port = Number(portText);
  if (!AllowPort(port)) return 1;
  ::outb(static_cast<unsigned char>(Number(valueText)), port);
  std::printf("%lld\n", MonotonicMicroseconds());
  return 0;
}

int CopyToPort(const char* portText) {
  const unsigned long port = Number(portText);
  if (!AllowPort(port)) return 1;
  unsigned char chunk[512];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0 ? 0 : 1;
    for (ssize_t i = 0; i < got; ++i) ::outb(chunk[i], port);
  }
}

int OpenDevice(const char* path) {
  const int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    std::printf("refused: %s (%s)\n", std::strerror(errno), strerrorname_np(errno));
    return 1;
  }
  std::puts("opened");
  ::close(fd);
  return 0;
}

// A gadget's read returns one report at a time. Each line is written with one write(2), so a
// reader of the file never sees half of one and nothing waits in a buffer of this process.
int PrintReports(const char* path) {
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) {
    std::fprintf(stderr, "guest_probe: %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  unsigned char report[64];
  for (;;) {
    const ssize_t got = ::read(fd, report, sizeof report);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0 ? 0 : 1;
    std::string line = std::to_string(MonotonicMicroseconds());
    char hex[4];
    for (ssize_t i = 0; i < got; ++i) {
      std::snprintf(hex, sizeof hex, " %02x", report[i]);
      line += hex;
    }
    line += '\n';
    if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) return 1;
  }
}

std::vector<gid_t> Groups(const char* text) {
  std::vector<gid_t> groups;
  if (std::strcmp(text, "-") == 0) return groups;
  for (const char* at = text; *at != '\0';) {
    char* end = nullptr;
    groups.push_back(static_cast<gid_t>(std::strtoul(at, &end, 10)));
    at = *end == ',' ? end + 1 : end;
  }
  return groups;
}

int RunAs(char** argv) {
  const std::vector<gid_t> groups = Groups(argv[2]);
  if (::setgroups(groups.size(), groups.data()) != 0 ||
      ::setgid(static_cast<gid_t>(Number(argv[1]))) != 0 ||
      ::setuid(static_cast<uid_t>(Number(argv[0]))) != 0) {
    std::perror("guest_probe: run-as");
    return 1;
  }
  ::execv(argv[3], argv + 3);
  std::fprintf(stderr, "guest_probe: %s: %s\n", argv[3], std::strerror(errno));
  return 127;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  if (command == "inb" && argc == 3) return ReadPort(argv[2]);
  if (command == "outb" && argc == 4) return WritePort(argv[2], argv[3]);
  if (command == "console" && argc == 3) return CopyToPort(argv[2]);
  if (command == "open" && argc == 3) return OpenDevice(argv[2]);
  if (command == "reports" && argc == 3) return PrintReports(argv[2]);
  if (command == "run-as" && argc >= 6) return RunAs(argv + 2);
  return Usage();
}
