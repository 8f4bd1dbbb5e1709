#pragma once

#include "portlib/HostResolver.h"

// The system's name lookup: getaddrinfo, of the C library or of Winsock.
class SystemHostResolver : public HostResolver {
 public:
  bool Resolve(const std::string& host, uint16_t port, std::vector<HostAddress>& addresses,
               std::string& why) override;
  bool ResolveNumeric(const std::string& host, uint16_t port,
                      std::vector<HostAddress>& addresses) override;

 private:
  static bool Lookup(const std::string& host, uint16_t port, int flags,
                     std::vector<HostAddress>& addresses, std::string& why);
};
