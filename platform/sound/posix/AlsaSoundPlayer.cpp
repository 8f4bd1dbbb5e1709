/*
 * Answers why a radio sink is absent by asking the sound server under the keyer's identity, and
 * gives the process one default player.
 */
#include "platform/sound/posix/AlsaSoundPlayer.h"

#include "platform/sound/posix/PulseServerInfo.h"
#include "platform/sound/posix/PulseStream.h"

std::string AlsaSoundPlayer::WhyRadioOutputIsMissing(const std::string& sink) {
  try {
    // An empty reason means the sink exists.
    if (PulseServerInfo(PulseStream::KeyerIdentity()).HasSink(sink)) return {};
    return "the sound server has no sink \"" + sink + "\"";
  } catch (const SoundServerUnreachable& error) {
    return "no sound server answers, so there is no sink \"" + sink + "\" (" + error.what() + ")";
  } catch (const SoundError& error) {
    return "the sound server cannot say whether it has the sink \"" + sink + "\" (" + error.what() +
           ")";
  }
}

SoundPlayer& DefaultSoundPlayer() {
  // A function-local static: built on the first call and the same object for every later one.
  static AlsaSoundPlayer player;
  return player;
}
