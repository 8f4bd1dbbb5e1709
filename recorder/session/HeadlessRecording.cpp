#include "recorder/session/HeadlessRecording.h"

#include <exception>
#include <stdexcept>

#include "recorder/session/TakeDescription.h"
#include "recorder/session/TakeRecorder.h"
#include "recorder/take/Levels.h"
#include "recorder/take/TakeProcessing.h"

namespace {

// Why the take was not saved; the log gets it with the slot.
class NotSaved : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string SlotName(int slot) { return "slot " + std::to_string(slot + 1); }

}  // namespace

int HeadlessRecording::Run(const HeadlessRequest& request) {
  try {
    Record(request);
    return kSaved;
  } catch (const std::exception& error) {
    log_.Report("recorder: " + SlotName(request.slot) + ": " + error.what());
    return kFailed;
  }
}

// The input asked for, else the one the keyer remembers, by its name or its description; the
// system's default when neither names one. An input named and not there is never replaced by
// another unseen.
std::string HeadlessRecording::InputName(const HeadlessRequest& request) {
  const std::string wanted = request.input.empty() ? keyer_.Input() : request.input;
  if (wanted.empty()) return {};
  std::string known;
  for (const InputSource& source : sound_.Inputs()) {
    if (source.name == wanted || source.description == wanted) return source.name;
    known += (known.empty() ? "" : ", ") + ("\"" + source.name + "\"");
  }
  throw NotSaved("there is no input \"" + wanted + "\"; the inputs are " + known);
}

void HeadlessRecording::Record(const HeadlessRequest& request) {
  TakeRecorder recorder(sound_.OpenInput(InputName(request)), request.seconds);
  const Take raw = recorder.Result();
  if (!recorder.Failure().empty()) {
    throw NotSaved("the input failed after " + std::to_string(raw.LengthMilliseconds()) +
                   " ms: " + recorder.Failure() + "; nothing was saved");
  }
  TakeOptions options;
  options.trim = request.trim;
  options.normalise = request.normalise;
  const ProcessedTake processed = ProcessTake(raw, options);
  if (processed.Silent()) {
    throw NotSaved("the take is silent (nothing reached " +
                   FormatDbfs(options.trimSettings.thresholdDbfs) + "); nothing was saved");
  }
  const SavedTake saved = saver_.Save(request.slot, processed.take);
  const std::string slot = SlotName(request.slot);
  out_ << slot << ": wrote " << saved.path << ": " << DescribeTake(processed) << "\n";
  if (!saved.backupPath.empty()) {
    out_ << slot << ": the previous take is kept as " << saved.backupPath << "\n";
  }
  if (saved.settingsChanged) out_ << slot << ": settings.ini names the file now\n";
  const std::string reload = keyer_.ReloadRunningKeyer();
  if (!reload.empty()) out_ << reload << "\n";
}
