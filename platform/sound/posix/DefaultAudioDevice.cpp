#include "platform/sound/posix/DefaultAudioDevice.h"

#include <alsa/asoundlib.h>

#include <string>

#include "platform/sound/posix/PulseStream.h"

namespace {

// What ALSA's "default" PCM is, once its definition is expanded.
struct DefaultPcm {
  std::string type;    // empty when there is no such definition
  std::string device;  // the sound server's sink, where the definition names one
};

std::string StringField(snd_config_t* definition, const char* key) {
  snd_config_t* node = nullptr;
  const char* value = nullptr;
  if (snd_config_search(definition, key, &node) < 0 || snd_config_get_string(node, &value) < 0) {
    return {};
  }
  return value;
}

DefaultPcm ReadDefaultPcm() {
  snd_config_t* top = nullptr;
  if (snd_config_update_ref(&top) < 0) return {};
  DefaultPcm pcm;
  snd_config_t* definition = nullptr;
  if (snd_config_search_definition(top, "pcm", "default", &definition) >= 0) {
    pcm.type = StringField(definition, "type");
    pcm.device = StringField(definition, "device");
    snd_config_delete(definition);
  }
  snd_config_unref(top);
  return pcm;
}

}  // namespace

std::unique_ptr<AudioOutput> DefaultAudioDevice::Open(const StreamFormat& format) {
  if (!radioSink_.empty()) {
    return std::make_unique<PulseStream>(format, radioSink_, PulseStream::KeyerIdentity(),
                                         PulseStream::Placement::OnThatSinkOnly);
  }
  const DefaultPcm pcm = ReadDefaultPcm();
  if (pcm.type == "pulse" || pcm.type == "pipewire") {
    try {
      // PipeWire's plugin names its nodes otherwise: only PulseAudio's device is a sink name.
      return std::make_unique<PulseStream>(format, pcm.type == "pulse" ? pcm.device : "");
    } catch (const SoundServerUnreachable&) {
      // PipeWire without its PulseAudio service: its ALSA plugin still reaches it.
    }
  }
  return alsa_.Open(format);
}
