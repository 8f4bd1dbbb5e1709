/*
 * Builds the recorder's view of each message slot from settings.ini, then reads each named file's
 * sound mixed to one channel. Problems are kept as data: a settings failure other than a missing
 * file goes to problem, and a file that cannot be read sets its slot's problem and leaves that
 * slot without sound.
 */
#include "recorder/session/SlotOverview.h"

#include <exception>

#include "core/MessageSlots.h"
#include "platform/sound/MonoSamples.h"
#include "settings/LoadedSettings.h"

namespace {

// Longer messages are drawn and measured by their start alone, so that memory stays small.
constexpr size_t kMostFramesRead = 300 * 48000;  // five minutes at 48 kHz

void ReadMessage(SlotOverview& overview) {
  if (overview.path.empty()) return;
  try {
    MonoSamples mono = ReadMonoSamples(overview.path, kMostFramesRead);
    // A rate of zero or less falls back to 48000, so the length below never divides by zero.
    overview.message.rate = mono.rate > 0 ? mono.rate : 48000;
    overview.message.samples = std::move(mono.samples);
    // The length uses the whole file's frame count, not the samples kept: 96000 frames at 48000 Hz
    // give 2000 ms.
    overview.lengthMs = mono.frames * 1000 / overview.message.rate;
  } catch (const std::exception& error) {
    overview.problem = error.what();
  }
}

}  // namespace

std::vector<SlotOverview> ReadSlotOverviews(const SettingsStore& store, std::string& problem) {
  LoadedSettings texts;
  problem.clear();
  try {
    store.ReadSettings(texts);
  } catch (const SettingsLoadError& error) {
    // A missing file leaves problem empty. The texts read before any failure are still used below.
    if (!error.FileMissing()) problem = error.what();
  }
  std::vector<SlotOverview> overviews(kMessageSlotCount);
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    overviews[slot].slot = slot;
    overviews[slot].caption = texts.captions[slot];
    overviews[slot].path = texts.paths[slot];
    ReadMessage(overviews[slot]);
  }
  return overviews;
}
