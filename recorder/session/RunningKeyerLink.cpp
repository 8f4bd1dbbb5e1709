/*
 * Implements KeyerLink over keyer.ini, read through KeyerSettingsStore every time a value is asked
 * for, and over the running keyer's control endpoint. Input, Monitor and RadioOutput each load the
 * file afresh and send its complaints to the operator log. RememberInput loads, changes the input
 * and saves. ReloadRunningKeyer connects, sends "reload" and waits a bounded time for a single
 * answer line, turning each outcome into a sentence for the operator.
 */
#include "recorder/session/RunningKeyerLink.h"

#include <chrono>
#include <future>
#include <memory>

#include "control/ControlAnswer.h"
#include "control/ControlLineBuffer.h"
#include "control/ControlUsageError.h"
#include "platform/control/ControlEndpoint.h"

namespace {

// The first line the keyer answers; empty when the connection ends first.
std::string ReadAnswer(ControlConnection& connection) {
  ControlLineBuffer buffer;
  char chunk[512];
  for (;;) {
    const size_t got = connection.Read(chunk, sizeof chunk);
    // A zero-byte read means the connection ended before a whole line arrived.
    if (got == 0) return {};
    buffer.Append(std::string_view(chunk, got));
    if (std::optional<std::string> line = buffer.NextLine()) return *line;
    // Gives up once the buffer reports the unfinished line as over long.
    if (buffer.OverLong()) return {};
  }
}

}  // namespace

RunningKeyerLink::RunningKeyerLink(FileSystem& fileSystem, const std::string& folder,
                                   ControlAddress address, OperatorLog& log)
    : store_(fileSystem, folder), address_(std::move(address)), log_(log) {}

KeyerSettings RunningKeyerLink::Settings() {
  KeyerSettingsStore::Complaints complaints;
  KeyerSettings settings = store_.Load(complaints);
  for (const std::string& complaint : complaints) log_.Report("recorder: " + complaint);
  return settings;
}

void RunningKeyerLink::RememberInput(const InputSource& input) {
  KeyerSettingsStore::Complaints complaints;
  KeyerSettings settings = store_.Load(complaints);
  // Stored by description when the source has one, else by name; HeadlessRecording::InputName
  // matches either.
  settings.input = input.description.empty() ? input.name : input.description;
  // A failed save is only logged; the caller goes on as if the input had been kept.
  try {
    store_.Save(settings);
  } catch (const std::exception& error) {
    log_.Report("recorder: the input is not kept in " + store_.Path() + ": " + error.what());
  }
}

std::string RunningKeyerLink::ReloadRunningKeyer() {
  std::shared_ptr<ControlConnection> connection;
  try {
    connection = ConnectToControl(address_);
  } catch (const ControlEndpointError& error) {
    log_.Report(std::string("recorder: ") + error.what());
    return "The running keyer could not be told to read the settings again.";
  }
  // A null connection with no error leaves nothing to tell the operator.
  if (connection == nullptr) return {};
  try {
    connection->Write("reload\n");
    // The read runs on a thread of its own so that the wait below can time out. The lambda holds
    // its own shared_ptr, which keeps the connection alive while the read is pending.
    auto answer = std::async(std::launch::async, [connection] { return ReadAnswer(*connection); });
    if (answer.wait_for(std::chrono::seconds(kReloadAnswerSeconds)) != std::future_status::ready) {
      // Shutting the connection down lets the pending read end. The future returned by std::async
      // waits in its destructor for that task before this returns.
      connection->Shutdown();
      return "The running keyer did not answer; it reads the settings once its message ends.";
    }
    const ControlAnswer parsed = ControlAnswer::Parse(answer.get());
    if (parsed.kind == ControlAnswer::Kind::Ok) return "The running keyer plays the new take.";
    log_.Report("recorder: the running keyer's reload: " + parsed.text);
    return "The running keyer could not read the settings again: " + parsed.text;
  } catch (const std::exception& error) {
    log_.Report(std::string("recorder: telling the running keyer to reload: ") + error.what());
    return "The running keyer could not be told to read the settings again.";
  }
}
