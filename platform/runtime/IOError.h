#pragma once

#include <stdexcept>
#include <string>

// A failed file operation, with the operating system's error code and the path it concerned.
class IOError : public std::runtime_error {
 public:
  IOError(const std::string& operation, const std::string& path, int code)
      : std::runtime_error(operation + " failed for \"" + path + "\" (error " +
                           std::to_string(code) + ")"),
        code_(code) {}

  int Code() const { return code_; }

 private:
  int code_;
};
