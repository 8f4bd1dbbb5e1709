/*
 * Resolves a host and port with getaddrinfo into stream-socket addresses of any family, in the
 * resolver's order. Each entry keeps its family, type, protocol and raw sockaddr bytes, and the
 * entries are appended to what the vector already holds.
 */
#include "portlib/SystemHostResolver.h"

#include <netdb.h>
#include <sys/socket.h>

bool SystemHostResolver::Resolve(const std::string& host, uint16_t port,
                                 std::vector<HostAddress>& addresses, std::string& why) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
      error != 0) {
    why = "cannot find the host " + host + " (" + ::gai_strerror(error) + ")";
    return false;
  }
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    addresses.push_back(
        {entry->ai_family, entry->ai_socktype, entry->ai_protocol,
         std::string(reinterpret_cast<const char*>(entry->ai_addr), entry->ai_addrlen)});
  }
  ::freeaddrinfo(found);
  return true;
}
