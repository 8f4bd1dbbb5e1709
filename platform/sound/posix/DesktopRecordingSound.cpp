/*
 * Lists and opens recording inputs and listening outputs on the desktop's sound server under the
 * stored identity, asking the server afresh on each call. Inputs fall back to ALSA's default when
 * no server answers; outputs have no such fallback.
 */
#include "platform/sound/posix/DesktopRecordingSound.h"

#include "platform/sound/posix/AlsaCapture.h"
#include "platform/sound/posix/PulseCapture.h"
#include "platform/sound/posix/PulseServerInfo.h"
#include "platform/sound/posix/PulseStream.h"

namespace {

InputSource AlsaDefaultInput() {
  return {DesktopRecordingSound::kAlsaInput, "ALSA's default input (no sound server)"};
}

}  // namespace

std::vector<InputSource> DesktopRecordingSound::Inputs() {
  try {
    // A server that answers gives its own list, even an empty one; only an unreachable server
    // yields the lone ALSA entry.
    return PulseServerInfo(identity_).Sources();
  } catch (const SoundServerUnreachable&) {
    return {AlsaDefaultInput()};
  }
}

std::unique_ptr<SoundInput> DesktopRecordingSound::OpenInput(const std::string& name) {
  if (name != kAlsaInput) {
    try {
      return std::make_unique<PulseCapture>(name, identity_);
    } catch (const SoundServerUnreachable&) {
      // Only the empty name, the server's default source, falls back to ALSA; a named source's
      // failure is raised again unchanged.
      if (!name.empty()) throw;
    }
  }
  return std::make_unique<AlsaCapture>(kAlsaInput);
}

std::string DesktopRecordingSound::DefaultOutput() {
  try {
    return PulseServerInfo(identity_).DefaultSink();
  } catch (const SoundServerUnreachable&) {
    // Empty when no server answers.
    return {};
  }
}

std::unique_ptr<AudioOutput> DesktopRecordingSound::OpenOutput(const std::string& name,
                                                               const StreamFormat& format) {
  // A stream without a sink named would go where the server puts the stream's name; the
  // recorder names its sink always.
  if (name.empty()) throw SoundError("no output named to listen on");
  return std::make_unique<PulseStream>(format, name, identity_);
}

std::unique_ptr<RecordingSound> SystemRecordingSound(const std::string& name,
                                                     const std::string& desktopId) {
  // The identity is built from the given name and desktop id.
  return std::make_unique<DesktopRecordingSound>(StreamIdentity{name, desktopId});
}
