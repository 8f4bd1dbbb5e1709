#pragma once

#include "portlib/ConfigReader.h"

// The file through the C++ library's streams.
class SystemConfigReader : public ConfigReader {
 public:
  Outcome Read(const std::string& path, std::string& text, std::string& why) override;
};
