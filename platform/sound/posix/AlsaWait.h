#pragma once

#include <alsa/asoundlib.h>

#include <chrono>
#include <string>

#include "platform/sound/posix/StopSignal.h"

// What failed and ALSA's reason for it.
std::string AlsaReason(const std::string& what, int error);

// Waits as snd_pcm_wait does, until the stream is ready, the stop is raised or the time left
// has passed, with the stop signal polled beside the stream's own descriptors. Returns the error
// the stream reports, for its recovery, or 0. Raises SoundError when the stream cannot be
// waited for.
int WaitForPcm(snd_pcm_t* pcm, const StopSignal& stop, std::chrono::steady_clock::duration left,
               std::chrono::milliseconds longest);
