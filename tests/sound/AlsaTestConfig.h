#pragma once

#include <optional>
#include <string>

// Points ALSA at a configuration of the test's own, in which "default" is the given PCM, until
// destroyed. The configuration stands alone (the machine's own is not read), so it defines
// "plug" itself, as the machine's alsa.conf does.
class AlsaTestConfig {
 public:
  AlsaTestConfig(const std::string& folder, const std::string& defaultPcm);
  ~AlsaTestConfig();
  AlsaTestConfig(const AlsaTestConfig&) = delete;
  AlsaTestConfig& operator=(const AlsaTestConfig&) = delete;

  // A device that takes any format, rate and channels as fast as it is fed, and writes the
  // samples it gets, raw, to the file.
  static std::string RawFileDevice(const std::string& outputPath);
  // A device that is not there.
  static std::string MissingCard();
  // The PulseAudio server named by PULSE_SERVER.
  static std::string Pulse();

 private:
  std::optional<std::string> previous_;
};
