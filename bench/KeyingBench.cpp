// The keying sequence's own overhead: from the PTT bit written to the playback started, beyond
// the delay, and from the playback returned to the bit cleared. The port and the player only
// take the time; the delay is the machine's real sleep.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/KeyingSequence.h"
#include "bench/SilentDialogs.h"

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

double Microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

void Measure(int16_t delayMs, int runs) {
  TimedPort port;
  KeyedLineGuard line(port);
  TimedPlayer player;
  SilentDialogs dialogs;
  std::vector<double> toPlayback, toRelease;
  for (int run = 0; run < runs; ++run) {
    KeyingSequence(line, player, DefaultClock(), dialogs).Run("msg.wav", {true, delayMs, "LPT1"}, 0x378);
    toPlayback.push_back(Microseconds(player.started - port.keyed) - delayMs * 1000.0);
    toRelease.push_back(Microseconds(port.released - player.ended));
  }
  std::sort(toPlayback.begin(), toPlayback.end());
  std::sort(toRelease.begin(), toRelease.end());
  const auto median = [](const std::vector<double>& v) { return v[v.size() / 2]; };
  std::printf("delay %5d ms, %4d runs: bit written -> playback  median %8.1f us, max %8.1f us "
              "beyond the delay\n", delayMs, runs, median(toPlayback), toPlayback.back());
  std::printf("                          playback ended -> bit cleared median %8.1f us, max %8.1f us\n",
              median(toRelease), toRelease.back());
}

}  // namespace

int main() {
  Measure(0, 1000);
  Measure(20, 100);
  return 0;
}
