/*
 * The running system's PpdevDevice, doing open, ioctl and close on ppdev nodes.
 */
#pragma once

#include "portlib/posix/PpdevDevice.h"

class SystemPpdevDevice : public PpdevDevice {
 public:
  int Open(const std::string& path) override;
  int Control(int fd, unsigned long request, void* argument) override;
  void Close(int fd) override;
};
