/*
 * Resolves a host and port to TCP stream addresses through getaddrinfo. Resolve does a full lookup
 * and reports failures in why. ResolveNumeric accepts only literal addresses and throws its error
 * text away.
 */
#include "portlib/SystemHostResolver.h"

// The lookup is the same call in both systems' sockets; only its headers and its error text
// differ.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace {

std::string LookupErrorText(int error) {
#ifdef _WIN32
  return ::gai_strerrorA(error);
#else
  return ::gai_strerror(error);
#endif
}

}  // namespace

bool SystemHostResolver::Resolve(const std::string& host, uint16_t port,
                                 std::vector<HostAddress>& addresses, std::string& why) {
  return Lookup(host, port, 0, addresses, why);
}

bool SystemHostResolver::ResolveNumeric(const std::string& host, uint16_t port,
                                        std::vector<HostAddress>& addresses) {
  std::string why;
  // AI_NUMERICHOST stops getaddrinfo from asking a name service, so this call returns at once.
  return Lookup(host, port, AI_NUMERICHOST, addresses, why);
}

bool SystemHostResolver::Lookup(const std::string& host, uint16_t port, int flags,
                                std::vector<HostAddress>& addresses, std::string& why) {
  addrinfo hints{};
  // AF_UNSPEC lets IPv4 and IPv6 entries both come back, in getaddrinfo's order.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = flags;
  addrinfo* found = nullptr;
  if (const int error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
      error != 0) {
    why = "cannot find the host " + host + " (" + LookupErrorText(error) + ")";
    return false;
  }
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    // The raw sockaddr bytes are copied so they outlive freeaddrinfo. Entries are appended to
    // addresses rather than replacing what it held.
    addresses.push_back(
        {entry->ai_family, entry->ai_socktype, entry->ai_protocol,
         std::string(reinterpret_cast<const char*>(entry->ai_addr), entry->ai_addrlen)});
  }
  ::freeaddrinfo(found);
  return true;
}
