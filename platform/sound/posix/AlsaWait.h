#pragma once

#include <alsa/asoundlib.h>

#include <chrono>
#include <string>

#include "platform/sound/posix/StopSignal.h"

// What failed and ALSA's reason for it.
std::string AlsaReason(const std::string& what, int error);

// Waits as snd_pcm_wait does, until the stream is ready or the stop is raised, with the stop
// signal polled beside the stream's own descriptors. A stream that has made no progress for the
// stall time since lastProgress has stopped: SoundError saying stalled. Returns the error the
// stream reports, for its recovery, or 0.
int WaitForPcm(snd_pcm_t* pcm, const StopSignal& stop,
               std::chrono::steady_clock::time_point lastProgress, std::chrono::milliseconds stall,
               const char* stalled);

// Recovers the stream from an underrun, an overrun or a suspend; a signal only cut a wait short.
// A stream that keeps failing is given up on: SoundError saying what failed.
void RecoverPcm(snd_pcm_t* pcm, int error, int& recoveriesInARow, const std::string& failed);
