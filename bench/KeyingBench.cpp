// The keying sequence's own overhead: from the PTT bit written to the playback started, beyond
// the delay, and from the playback returned to the bit cleared. The port and the player only
// take the time; the delay is the machine's real sleep. Measured with the waits made on the
// calling thread, and as the main window makes them: each on a thread of its own while the GUI
// thread runs its event loop holding the input (Qt's offscreen platform). Last, the time from an
// Escape posted to a window while a message plays to the bit cleared, the playback being one
// that ends only when stopped. And with a port that says what its line does: the key-up's
// confirmation and the watch of the line under the message, with each question taking as long
// as a round trip to a local daemon or to a CAT radio, and messages that end anywhere in the
// watch's period.
#include <stdlib.h>

#include <QCoreApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "bench/SilentDialogs.h"
#include "keying/KeyingSequence.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TBusyWait.h"
#include "tests/support/InlineWait.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TimedPort : PortAccess {
  uint8_t control = 0xCB;
  Clock::time_point keyed, released;
  uint8_t ReadPortByte(uint16_t) override { return control; }
  void WritePortByte(uint16_t, uint8_t value) override {
    (value & 4 ? keyed : released) = Clock::now();
    control = value;
  }
};

struct TimedPlayer : SoundPlayer {
  Clock::time_point started, ended;
  bool PlaySync(const std::string&, std::stop_token = {}) override {
    started = ended = Clock::now();
    return true;
  }
};

// A port that also says what its PTT line does, each question taking the time given.
struct AnsweringPort : TimedPort {
  Clock::duration questionTakes{};
  std::optional<PttLineState> ReadPttLine(uint16_t) override {
    const Clock::time_point until = Clock::now() + questionTakes;
    while (Clock::now() < until) {
    }
    return PttLineState{(control & 4) != 0 ? PttLineState::Line::Keyed : PttLineState::Line::Down,
                        ""};
  }
};

// Plays for a time that differs from run to run.
struct LastingPlayer : TimedPlayer {
  std::chrono::microseconds lasts{};
  bool PlaySync(const std::string&, std::stop_token = {}) override {
    started = Clock::now();
    std::this_thread::sleep_for(lasts);
    ended = Clock::now();
    return true;
  }
};

// Plays until stopped, calling back once it has started.
struct EndlessPlayer : SoundPlayer {
  std::function<void()> started;
  bool PlaySync(const std::string&, std::stop_token stop = {}) override {
    started();
    std::mutex mutex;
    std::condition_variable_any stopped;
    std::unique_lock<std::mutex> lock(mutex);
    stopped.wait_for(lock, stop, std::chrono::seconds(5), [] { return false; });
    return true;
  }
};

double Microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

// Runs the work with its waits made one way or the other.
using WaitsRunner = std::function<void(const std::function<void(StoppableWait&)>&)>;

void InlineWaits(const std::function<void(StoppableWait&)>& work) {
  InlineWait waits;
  work(waits);
}

void Measure(const char* how, const WaitsRunner& runWaits, int16_t delayMs, int runs) {
  TimedPort port;
  KeyedLineGuard line(port);
  TimedPlayer player;
  SilentDialogs dialogs;
  OncePerCause reasons(DefaultOperatorLog());
  std::vector<double> toPlayback, toRelease;
  for (int run = 0; run < runs; ++run) {
    runWaits([&](StoppableWait& waits) {
      KeyingSequence(line, player, DefaultClock(), dialogs, waits, reasons)
          .Run("msg.wav", {true, delayMs, "LPT1"}, 0x378);
    });
    toPlayback.push_back(Microseconds(player.started - port.keyed) - delayMs * 1000.0);
    toRelease.push_back(Microseconds(port.released - player.ended));
  }
  std::sort(toPlayback.begin(), toPlayback.end());
  std::sort(toRelease.begin(), toRelease.end());
  const auto median = [](const std::vector<double>& v) { return v[v.size() / 2]; };
  std::printf("%s\n", how);
  std::printf(
      "delay %5d ms, %4d runs: bit written -> playback  median %8.1f us, max %8.1f us "
      "beyond the delay\n",
      delayMs, runs, median(toPlayback), toPlayback.back());
  std::printf(
      "                          playback ended -> bit cleared median %8.1f us, max %8.1f us\n",
      median(toRelease), toRelease.back());
}

void MeasureWatched(std::chrono::microseconds questionTakes, int runs) {
  AnsweringPort port;
  port.questionTakes = questionTakes;
  KeyedLineGuard line(port);
  LastingPlayer player;
  SilentDialogs dialogs;
  OncePerCause reasons(DefaultOperatorLog());
  std::mt19937 random(7);
  // Over two periods of the watch, so that the end falls anywhere in one, in a question too.
  std::uniform_int_distribution<int> lasts(0, 2 * 250'000);
  std::vector<double> toPlayback, toRelease;
  for (int run = 0; run < runs; ++run) {
    player.lasts = std::chrono::microseconds(lasts(random));
    TBusyWait::Run([&](StoppableWait& waits) {
      KeyingSequence(line, player, DefaultClock(), dialogs, waits, reasons)
          .Run("msg.wav", {true, 0, "LPT1"}, 0x378);
    });
    toPlayback.push_back(Microseconds(player.started - port.keyed));
    toRelease.push_back(Microseconds(port.released - player.ended));
  }
  std::sort(toPlayback.begin(), toPlayback.end());
  std::sort(toRelease.begin(), toRelease.end());
  const auto median = [](const std::vector<double>& v) { return v[v.size() / 2]; };
  std::printf("Line watched, each question %lld us, %d runs of 0 to 500 ms:\n",
              static_cast<long long>(questionTakes.count()), runs);
  std::printf("  bit written -> playback      median %8.1f us, max %8.1f us (confirmed first)\n",
              median(toPlayback), toPlayback.back());
  std::printf("  playback ended -> bit cleared median %8.1f us, max %8.1f us\n", median(toRelease),
              toRelease.back());
}

void MeasureEscape(int runs) {
  TimedPort port;
  KeyedLineGuard line(port);
  EndlessPlayer player;
  SilentDialogs dialogs;
  OncePerCause reasons(DefaultOperatorLog());
  QWidget window;
  // Made here, on the GUI thread: a key event made first on the playback's thread would make Qt's
  // keyboard device there, a child of the application on the wrong thread.
  QInputDevice::primaryKeyboard();
  Clock::time_point escaped;
  player.started = [&] {
    escaped = Clock::now();
    QCoreApplication::postEvent(&window,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  };
  std::vector<double> toRelease;
  for (int run = 0; run < runs; ++run) {
    TBusyWait::Run([&](StoppableWait& waits) {
      KeyingSequence(line, player, DefaultClock(), dialogs, waits, reasons)
          .Run("msg.wav", {true, 0, "LPT1"}, 0x378);
    });
    toRelease.push_back(Microseconds(port.released - escaped));
  }
  std::sort(toRelease.begin(), toRelease.end());
  std::printf(
      "Escape posted while the message plays -> bit cleared, %d runs: median %8.1f us, "
      "max %8.1f us\n",
      runs, toRelease[toRelease.size() / 2], toRelease.back());
}

}  // namespace

int main(int argc, char** argv) {
  Measure("Waits on the calling thread:", InlineWaits, 0, 1000);
  Measure("Waits on the calling thread:", InlineWaits, 20, 100);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TApplication application(argc, argv);
  Measure("Waits as the main window makes them:", TBusyWait::Run, 0, 1000);
  Measure("Waits as the main window makes them:", TBusyWait::Run, 20, 100);
  MeasureEscape(200);
  MeasureWatched(std::chrono::microseconds(0), 40);
  MeasureWatched(std::chrono::microseconds(1000), 40);
  // A CAT radio's answer through hamlib: a release that finds a question on its way waits for it.
  MeasureWatched(std::chrono::microseconds(30000), 40);
  return 0;
}
