#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One address of a host, in the form the system's sockets take it.
struct HostAddress {
  int family = 0;
  int type = 0;
  int protocol = 0;
  // The socket address's bytes (a sockaddr_in or sockaddr_in6).
  std::string address;
};

// Finds the TCP addresses of a host name. The system's lookup may block for as long as its
// DNS takes, so callers that keep a deadline run it on a thread of its own (TcpClient does).
class HostResolver {
 public:
  virtual ~HostResolver() = default;
  // False, with why, when the host has no address.
  virtual bool Resolve(const std::string& host, uint16_t port, std::vector<HostAddress>& addresses,
                       std::string& why) = 0;
  // True when host is an address written out (127.0.0.1, ::1), found at once without asking
  // anyone, so that no thread is needed.
  virtual bool ResolveNumeric(const std::string&, uint16_t, std::vector<HostAddress>&) {
    return false;
  }
};
