/*
 * Writes an ALSA configuration file of the test's own into a folder and points ALSA_CONFIG_PATH at
 * it for the object's lifetime. The destructor restores the earlier value, or unsets the variable
 * if there was none. Each file defines "plug" and then "default" with the given body, and the
 * static helpers return such bodies.
 */
#include "tests/sound/AlsaTestConfig.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace {

constexpr const char* kPlugDefinition = R"(
pcm.plug {
  @args [ SLAVE ]
  @args.SLAVE { type string }
  type plug
  slave.pcm $SLAVE
}
)";

}  // namespace

AlsaTestConfig::AlsaTestConfig(const std::string& folder, const std::string& defaultPcm) {
  if (const char* old = ::getenv("ALSA_CONFIG_PATH")) previous_ = old;
  // A new name each time: ALSA reloads its configuration when the list of files changes.
  static int serial = 0;
  // The counter is shared by all instances in the process, so the third config made gets the name
  // asound-3.conf.
  const std::string path = folder + "/asound-" + std::to_string(++serial) + ".conf";
  std::ofstream out(path, std::ios::trunc);
  out << kPlugDefinition << "pcm.!default {\n" << defaultPcm << "\n}\n";
  // Checked after all the writes, so a failed open or write raises before the variable is changed.
  if (!out) throw std::runtime_error("cannot write " + path);
  ::setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
}

AlsaTestConfig::~AlsaTestConfig() {
  if (previous_) {
    ::setenv("ALSA_CONFIG_PATH", previous_->c_str(), 1);
  } else {
    ::unsetenv("ALSA_CONFIG_PATH");
  }
}

std::string AlsaTestConfig::RawFileDevice(const std::string& outputPath) {
  return "type file\nslave.pcm { type null }\nfile \"" + outputPath + "\"\nformat \"raw\"";
}

std::string AlsaTestConfig::MissingCard() { return "type hw\ncard 99"; }

std::string AlsaTestConfig::Pulse() { return "type pulse"; }
