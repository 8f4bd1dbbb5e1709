/*
 * Each Open makes a new AlsaPcm on the stored device name, for the format.
 */
#include "platform/sound/posix/AlsaDevice.h"

#include "platform/sound/posix/AlsaPcm.h"

std::unique_ptr<AudioOutput> AlsaDevice::Open(const StreamFormat& format) {
  return std::make_unique<AlsaPcm>(name_, format);
}
