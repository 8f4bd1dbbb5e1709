#include "portlib/TcpClient.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "portlib/SystemHostResolver.h"

namespace {

// What a lookup thread hands back; shared with it, since it may end after the caller gave up.
struct Lookup {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool found = false;
  std::vector<HostAddress> addresses;
  std::string why;
};

long long MillisecondsBetween(std::chrono::steady_clock::time_point from, TcpClient::Deadline to) {
  const auto time = std::chrono::round<std::chrono::milliseconds>(to - from).count();
  return time > 0 ? time : 0;
}

}  // namespace

TcpClient::TcpClient() : resolver_(std::make_shared<SystemHostResolver>()) {}

bool TcpClient::Resolve(const std::string& host, uint16_t port, Deadline deadline,
                        std::vector<HostAddress>& addresses, std::string& why) {
  if (resolver_->ResolveNumeric(host, port, addresses)) return true;
  const auto start = std::chrono::steady_clock::now();
  // The thread runs this library's code to its last instruction, which may come after the
  // caller has gone and the library has been unloaded: it stays loaded from now on.
  KeepCodeLoaded();
  auto lookup = std::make_shared<Lookup>();
  try {
    std::thread([resolver = resolver_, lookup, host, port] {
      std::vector<HostAddress> found;
      std::string failure;
      const bool ok = resolver->Resolve(host, port, found, failure);
      const std::lock_guard<std::mutex> hold(lookup->mutex);
      lookup->finished = true;
      lookup->found = ok;
      lookup->addresses = std::move(found);
      lookup->why = std::move(failure);
      lookup->done.notify_all();
    }).detach();
  } catch (const std::system_error& error) {
    why = "name resolution of " + host + " could not start (" + error.what() + ")";
    return false;
  }
  std::unique_lock<std::mutex> hold(lookup->mutex);
  if (!lookup->done.wait_until(hold, deadline, [&] { return lookup->finished; })) {
    why = "name resolution of " + host + " did not answer in " +
          std::to_string(MillisecondsBetween(start, deadline)) + " ms";
    return false;
  }
  if (!lookup->found) {
    why = lookup->why;
    return false;
  }
  addresses = std::move(lookup->addresses);
  if (addresses.empty()) why = "no address";
  return !addresses.empty();
}

bool TcpClient::TakeLine(std::string& line) {
  const size_t end = received_.find('\n');
  if (end == std::string::npos) return false;
  line = received_.substr(0, end);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  received_.erase(0, end + 1);
  return true;
}

bool TcpClient::MayReceiveMore(Deadline deadline, std::string& why) const {
  if (received_.size() > kMaxLine) {
    why = "the answer ran past " + std::to_string(kMaxLine) + " bytes without a line end";
    return false;
  }
  // A peer that keeps sending is always ready to read: the deadline is checked here as well.
  if (std::chrono::steady_clock::now() >= deadline) {
    why = "no answer in time";
    return false;
  }
  return true;
}
