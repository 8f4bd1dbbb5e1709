#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound/SoundPlayer.h"

// One message keyed on LPT1 with no delay and played on a sound server that the caller started,
// as the transmitter would get it: when the PTT bit was set and cleared (the simulated port's
// trace) and when the message's samples left the sink (its monitor, recorded meanwhile), on the
// one monotonic clock.
struct KeyingAsHeard {
  using Clock = std::chrono::steady_clock;

  std::string failure;  // empty when everything was measured
  bool played = false;  // what the player said
  Clock::time_point keyed, released;
  Clock::time_point firstSound, lastSound;
  Clock::time_point stopped;  // when the stop was asked for, if one was
  // The recorded samples from the first sound to the last, in the sink's format.
  std::vector<int16_t> heard;

  // Keyed until the first sample left the sink, and from the last sample's leaving to the drop.
  double LeadMs() const { return Ms(firstSound - keyed); }
  double TailMs() const { return Ms(released - lastSound); }
  // From the stop to the last sample's leaving and to the drop.
  double StopToLastSoundMs() const { return Ms(lastSound - stopped); }
  double StopToReleaseMs() const { return Ms(released - stopped); }

  static double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  }
};

// The null sink of the test's PulseAudio server (tests/sound/PulseNullSink), 16-bit stereo at
// 44.1 kHz as the server makes it.
struct SinkUnderTest {
  std::string server;   // the PULSE_SERVER value
  std::string monitor;  // the sink's monitor source
  int rate = 44100;
  int channels = 2;
};

// portLibrary: the built libportio; folder: where the trace goes. The player is run as the
// keying sequence runs it, so it must play on the sink's server. With stopAfter, the message is
// stopped that long after the keying, as Escape stops it.
KeyingAsHeard KeyAndListen(SoundPlayer& player, const std::string& wav, const SinkUnderTest& sink,
                           const std::string& portLibrary, const std::string& folder,
                           std::optional<KeyingAsHeard::Clock::duration> stopAfter = {});
