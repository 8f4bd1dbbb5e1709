#pragma once

#include <string>

// The system calls that reach ppdev's /dev/parportN nodes: the one seam between the port logic
// and the kernel, so that tests can stand in for a port.
class PpdevDevice {
 public:
  virtual ~PpdevDevice() = default;

  // An open descriptor, or minus the errno of the failure.
  virtual int Open(const std::string& path) = 0;
  // One ioctl; 0, or the errno of the failure.
  virtual int Control(int fd, unsigned long request, void* argument) = 0;
  virtual void Close(int fd) = 0;
};
