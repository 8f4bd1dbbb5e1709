/*
 * Asks the server about its devices over the connection this object owns. Each query passes a
 * local result through the callback's data pointer, and the connection's Await runs the loop until
 * the answer ends, throwing after 5 s. Sources first asks for the default source's name, then
 * lists every source and ranks them.
 */
#include "platform/sound/posix/PulseServerInfo.h"

#include <pulse/introspect.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr auto kAnswerTime = std::chrono::milliseconds(5000);

struct ListedSource {
  InputSource source;
  bool monitor = false;
};

}  // namespace

PulseServerInfo::ServerNames PulseServerInfo::Names() {
  ServerNames names;
  pa_operation* operation = pa_context_get_server_info(
      connection_.Context(),
      [](pa_context*, const pa_server_info* info, void* data) {
        // A null info ends the answer; default names the server leaves out stay empty strings.
        if (info == nullptr) return;
        auto& result = *static_cast<ServerNames*>(data);
        if (info->default_sink_name != nullptr) result.defaultSink = info->default_sink_name;
        if (info->default_source_name != nullptr) result.defaultSource = info->default_source_name;
      },
      &names);
  if (!connection_.Await(operation, kAnswerTime)) {
    throw SoundError("the sound server does not say its defaults");
  }
  return names;
}

std::string PulseServerInfo::DefaultSink() { return Names().defaultSink; }

bool PulseServerInfo::HasSink(const std::string& name) {
  bool found = false;
  pa_operation* operation = pa_context_get_sink_info_by_name(
      connection_.Context(), name.c_str(),
      [](pa_context*, const pa_sink_info* info, int, void* data) {
        // The callback gets null when the sink is unknown or the answer ends, so only a real sink
        // sets found.
        if (info != nullptr) *static_cast<bool*>(data) = true;
      },
      &found);
  if (!connection_.Await(operation, kAnswerTime)) {
    throw SoundError("the sound server does not say whether it has the sink " + name);
  }
  return found;
}

std::vector<InputSource> PulseServerInfo::Sources() {
  const std::string defaultSource = Names().defaultSource;
  std::vector<ListedSource> listed;
  pa_operation* operation = pa_context_get_source_info_list(
      connection_.Context(),
      [](pa_context*, const pa_source_info* info, int, void* data) {
        if (info == nullptr) return;
        const std::string name = info->name != nullptr ? info->name : "";
        const std::string description =
            info->description != nullptr && *info->description != '\0' ? info->description : name;
        static_cast<std::vector<ListedSource>*>(data)->push_back(
            {{name, description}, info->monitor_of_sink != PA_INVALID_INDEX});
      },
      &listed);
  if (!connection_.Await(operation, kAnswerTime)) {
    throw SoundError("the sound server does not list its sources");
  }
  std::stable_sort(listed.begin(), listed.end(), [&](const auto& a, const auto& b) {
    const auto rank = [&](const ListedSource& s) {
      // The default source gets rank 0, even if it is a monitor; other inputs get 1 and monitors
      // 2. stable_sort keeps the server's order inside each rank.
      return s.source.name == defaultSource ? 0 : s.monitor ? 2 : 1;
    };
    return rank(a) < rank(b);
  });
  std::vector<InputSource> sources;
  for (const auto& entry : listed) sources.push_back(entry.source);
  return sources;
}
