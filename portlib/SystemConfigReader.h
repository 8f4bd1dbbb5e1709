#pragma once

#include "portlib/ConfigReader.h"

// The file as the system gives it.
class SystemConfigReader : public ConfigReader {
 public:
  Outcome Read(const std::string& path, std::string& text, std::string& why) override;
};
