#pragma once

#include "platform/system/SystemApi.h"

// A service handle opened for one step, closed when the step ends. A step that fails takes its
// error code in its return expression, so the code is read before the close can change it.
class ServiceHandle {
 public:
  ServiceHandle(SystemApi& system, ScHandle handle) : system_(system), handle_(handle) {}
  ~ServiceHandle() {
    if (handle_ != nullptr) system_.CloseServiceHandle(handle_);
  }
  ServiceHandle(const ServiceHandle&) = delete;
  ServiceHandle& operator=(const ServiceHandle&) = delete;

  explicit operator bool() const { return handle_ != nullptr; }
  ScHandle Get() const { return handle_; }

 private:
  SystemApi& system_;
  ScHandle handle_;
};
