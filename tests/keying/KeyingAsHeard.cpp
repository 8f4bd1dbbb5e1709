/*
 * Keys one message on LPT1 through a traced port library while a monitor records the sink. It then
 * measures, on the steady clock, when the PTT bit was set and cleared and when the first and last
 * sounds left the sink. KeyAndListen runs a real KeyingSequence with dialogs that only collect
 * text, optionally asks it to stop from a second thread, and keeps recording a while after the
 * drop. FindKeying then reads the trace, and FindSound reads the recording. The first step that
 * fails fills failure, and the steps after it are skipped.
 */
#include "tests/keying/KeyingAsHeard.h"

#include <algorithm>
#include <optional>
#include <thread>

#include "keying/KeyedLineGuard.h"
#include "keying/KeyingSequence.h"
#include "platform/clock/Clock.h"
#include "tests/sound/SinkMonitor.h"
#include "tests/support/InlineWait.h"
#include "tests/support/TracedPortLibrary.h"

namespace {

constexpr uint16_t kLpt1Control = 0x37A;
// A mask, not a bit number: value & 4 tests bit 2 of the control byte.
constexpr uint8_t kPttBit = 4;
// Recording goes on this long after the drop, so that a sample played late is still heard.
constexpr auto kListenAfterDrop = std::chrono::milliseconds(300);

// No box can be answered here: a failure shows in the result instead.
class NoDialogs : public DialogService {
 public:
  // Collects every message shown; the run counts as played only if none was.
  void ShowMessage(MessageKind, const std::string& text) override { shown += text; }
  std::string InputBox(const std::string&, const std::string&, const std::string& text) override {
    return text;
  }
  std::optional<std::string> ChooseFileToOpen(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::string shown;
};

// The keying is the first write with the bit set; the release is the first write after it with the
// bit clear, so earlier clear writes are ignored.
void FindKeying(const std::vector<TracedPortLibrary::Write>& writes, KeyingAsHeard& result) {
  const auto set = std::find_if(writes.begin(), writes.end(),
                                [](const auto& w) { return (w.value & kPttBit) != 0; });
  const auto cleared =
      std::find_if(set, writes.end(), [](const auto& w) { return (w.value & kPttBit) == 0; });
  if (set == writes.end() || cleared == writes.end()) {
    result.failure = "the trace shows no keying and release";
    return;
  }
  result.keyed = set->time;
  result.released = cleared->time;
}

void FindSound(const SinkMonitor& monitor, KeyingAsHeard& result) {
  const auto first = monitor.FirstSound();
  const auto last = monitor.LastSound();
  if (!first || !last) {
    result.failure = "nothing was heard on the sink";
    return;
  }
  result.firstSound = monitor.TimeOf(*first);
  result.lastSound = monitor.TimeOf(*last);
  // Samples are interleaved. For example, 88200 samples over 44100 frames gives 2 channels, and
  // frames first to last span samples first*2 up to (last+1)*2.
  const auto channels = monitor.Samples().size() / monitor.Frames();
  result.heard.assign(monitor.Samples().begin() + static_cast<ptrdiff_t>(*first * channels),
                      monitor.Samples().begin() + static_cast<ptrdiff_t>((*last + 1) * channels));
}

}  // namespace

KeyingAsHeard KeyAndListen(SoundPlayer& player, const std::string& wav, const SinkUnderTest& sink,
                           const std::string& portLibrary, const std::string& folder,
                           std::optional<KeyingAsHeard::Clock::duration> stopAfter) {
  KeyingAsHeard result;
  // Counts runs across the process, so each run writes its own trace: ptt-1.trace, ptt-2.trace and
  // so on.
  static int run = 0;
  TracedPortLibrary port(portLibrary, folder + "/ptt-" + std::to_string(++run) + ".trace");
  if (!port.Failure().empty()) {
    result.failure = "no port library: " + port.Failure();
    return result;
  }
  SinkMonitor monitor(sink.server, sink.monitor, sink.rate, sink.channels);
  if (!monitor.Running()) {
    result.failure = monitor.Failure();
    return result;
  }
  KeyedLineGuard line(port);
  NoDialogs dialogs;
  InlineWait waits;
  std::thread stopper;
  if (stopAfter) {
    // Captures result and waits by reference; it is joined before either is read or leaves scope.
    stopper = std::thread([&] {
      std::this_thread::sleep_for(*stopAfter);
      result.stopped = KeyingAsHeard::Clock::now();
      waits.stop.request_stop();
    });
  }
  OncePerCause reasons(DefaultOperatorLog());
  // Runs on this thread until the message ends or the stop is honoured; LPT1 at 0x378 has its
  // control register at 0x37A.
  KeyingSequence(line, player, DefaultClock(), dialogs, waits, reasons)
      .Run(wav, {true, 0, "LPT1"}, 0x378);
  if (stopper.joinable()) stopper.join();
  result.played = dialogs.shown.empty();
  std::this_thread::sleep_for(kListenAfterDrop);
  monitor.Stop();
  FindKeying(port.WritesTo(kLpt1Control), result);
  // Sound is sought only after the keying was found, so the first failure is kept.
  if (result.failure.empty()) FindSound(monitor, result);
  return result;
}
