#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "portlib/posix/PpdevDevice.h"

// Stands in for ppdev: opens succeed unless told otherwise, each node opened starts with the
// registers given (by read request), reads give them and writes store there, and every call is
// logged by the request's name ("PPWCONTROL fd 10 0x0F"). Any request can be made to fail with an
// errno. A claim can be made to sleep as the kernel's does while another driver holds the port:
// until LetGo. Calls may come from any thread.
class FakePpdevDevice : public PpdevDevice {
 public:
  int Open(const std::string& path) override;
  int Control(int fd, unsigned long request, void* argument) override;
  void Close(int fd) override;

  // Set before the calls they are for, or under Lock.
  std::map<std::string, int> openErrors;  // path -> errno
  std::map<unsigned long, int> failures;  // request -> errno
  std::map<unsigned long, uint8_t> registers;
  // What the node open as fd holds now.
  uint8_t Register(int fd, unsigned long readRequest);

  // From now on, claims sleep until LetGo.
  void HoldPort();
  // The other driver lets the port go: sleeping claims go through.
  void LetGo();
  // Until a claim sleeps, or the wait is over; true when one does.
  bool WaitForSleepingClaim();

  std::vector<std::string> Calls();
  void ClearCalls();
  int OpenCount();
  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  int sleeping_ = 0;
  std::map<int, std::map<unsigned long, uint8_t>> nodeRegisters_;
  std::vector<std::string> calls_;
  int openCount_ = 0;
  int nextFd_ = 10;
};
