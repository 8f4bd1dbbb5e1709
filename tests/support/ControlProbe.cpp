// A client of the control endpoint that sends exactly the bytes it is given, for the
// end-to-end tests: over-long, cut short or from another user, as no well-behaved client would.
// Usage: control_probe SOCKET [--half-close] BYTES
// Prints the answer lines the program gives, one for each line sent (at least one), until it
// closes the connection, or 10 s pass.
// Exits 3 when it cannot connect.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: control_probe SOCKET [--half-close] BYTES\n");
    return 2;
  }
  const bool halfClose = argc == 4 && std::strcmp(argv[2], "--half-close") == 0;
  const std::string bytes = argv[argc - 1];
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", argv[1]);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    std::perror("control_probe: connect");
    return 3;
  }
  // The program may close the connection before all is written (an over-long line).
  ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  if (halfClose) ::shutdown(fd, SHUT_WR);
  size_t wanted = 0;
  for (const char c : bytes) wanted += c == '\n' ? 1 : 0;
  if (wanted == 0) wanted = 1;
  size_t lines = 0;
  while (lines < wanted) {
    pollfd wait{fd, POLLIN, 0};
    if (::poll(&wait, 1, 10'000) <= 0) break;
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) lines += buffer[i] == '\n' ? 1 : 0;
    std::fwrite(buffer, 1, static_cast<size_t>(got), stdout);
    std::fflush(stdout);
  }
  ::close(fd);
  return 0;
}
