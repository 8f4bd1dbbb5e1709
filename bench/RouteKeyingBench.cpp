// How long the program's write of the PTT bit takes to key each route that portio.ini can
// name: from the write to LPT1's control register until the route has the line keyed. A write
// returns only once the route's device has taken the command (rigctld answered "RPRT 0", hamlib's
// call returned, the trace line was written, the modem-line or HID call was made), so the time
// of the write is that time. The rigctld and hamlib routes key Debian's rigctld and hamlib's
// dummy radio for real; the serial and CM108 routes, which need hardware this machine lacks, are
// timed at their device seam (the library's own part; the kernel's call and the USB adapter
// come on top). A rigctld key-up asks the daemon's PTT state before its "T 1", and the time of a
// rigctld read-back is printed beside it. After each keying the library is asked for the line's
// state, as the program asks after its key-up (the route's device read back where it can be),
// and that call's time is printed too. Prints figures; fails on nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "portlib/Cm108PttLine.h"
#include "portlib/PortLibrary.h"
#include "portlib/RigctldPttLine.h"
#include "portlib/SerialPttLine.h"
#include "tests/portlib/FakeLineDevices.h"
#include "tests/portlib/LineRouter.h"
#include "tests/support/RigctldDaemon.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t kControl = 0x37A;
constexpr uint8_t kIdle = 0xCB;
constexpr uint8_t kKeyed = 0xCF;
constexpr int kKeyings = 300;

// The port as the benchmark reaches it: the control register's writes and the line's state.
struct Port {
  std::function<void(uint8_t)> write;
  std::function<PttLineReport()> state;
};

double Microseconds(Clock::duration time) {
  return std::chrono::duration<double, std::micro>(time).count();
}

struct Timings {
  std::vector<double> keyings;
  std::vector<double> states;
  int unconfirmed = 0;
  int notKeyed = 0;
};

// Keys and unkeys through the port kKeyings times, asking for the line's state after each
// keying; the times, sorted. confirmKeyed, when given, checks each keying from outside the route.
Timings TimeKeyings(const Port& port, const std::function<bool()>& confirmKeyed) {
  Timings timings;
  for (int i = 0; i < kKeyings; ++i) {
    auto start = Clock::now();
    port.write(kKeyed);
    timings.keyings.push_back(Microseconds(Clock::now() - start));
    start = Clock::now();
    if (port.state().state != PttLineReport::State::kKeyed) ++timings.notKeyed;
    timings.states.push_back(Microseconds(Clock::now() - start));
    if (confirmKeyed && !confirmKeyed()) ++timings.unconfirmed;
    port.write(kIdle);
  }
  std::sort(timings.keyings.begin(), timings.keyings.end());
  std::sort(timings.states.begin(), timings.states.end());
  return timings;
}

void Report(const char* route, const Port& port, const std::function<bool()>& confirmKeyed = {}) {
  const Timings timings = TimeKeyings(port, confirmKeyed);
  const std::vector<double>& times = timings.keyings;
  std::printf("%-44s median %8.1f us, 99th percentile %8.1f us, slowest %8.1f us", route,
              times[times.size() / 2], times[times.size() * 99 / 100], times.back());
  if (confirmKeyed) std::printf("; %d of %d not seen keyed", timings.unconfirmed, kKeyings);
  std::printf("\n%-44s state call median %8.1f us, 99th percentile %8.1f us; %d not keyed\n", "",
              timings.states[timings.states.size() / 2],
              timings.states[timings.states.size() * 99 / 100], timings.notKeyed);
}

// The library as the program loads it, with a portio.ini of the benchmark's own.
class ConfiguredLibrary {
 public:
  explicit ConfiguredLibrary(const std::string& config) {
    folder_.WriteFile("portio.ini", config + "\n");
    library_ = std::make_unique<PortLibrary>([](Severity, const std::string&) {}, RetryPolicy{},
                                             folder_.Path() + "portio.ini");
    // The program reads the control register at start-up, which opens the route.
    library_->With([](PortBank& bank) { return bank.ReadByte(kControl); });
  }

  Port Reached() {
    return {[this](uint8_t value) {
              library_->With([value](PortBank& bank) { bank.WriteByte(kControl, value); });
            },
            [this] { return library_->PttLineState(kControl); }};
  }

 private:
  TempFolder folder_;
  std::unique_ptr<PortLibrary> library_;
};

Port ThroughRouter(LineRouter& router) {
  return {[&router](uint8_t value) { router->WriteByte(kControl, value); },
          [&router] { return router->PttLineState(kControl); }};
}

// The line's read-back while this benchmark keeps the radio keyed: one "t" round trip each.
void TimeRigctldReadBack(uint16_t port) {
  RouteSpec route;
  route.device = "127.0.0.1";
  route.tcpPort = port;
  RigctldPttLine line(route);
  std::string why;
  if (!line.Open(why) || !line.Set(true, why)) {
    std::printf("rigctld read-back: not measured (%s)\n", why.c_str());
    return;
  }
  std::vector<double> times;
  int notKeyed = 0;
  for (int i = 0; i < kKeyings; ++i) {
    const auto start = Clock::now();
    if (line.ReadBack(why) != PttLine::Reading::kKeyed) ++notKeyed;
    times.push_back(Microseconds(Clock::now() - start));
  }
  line.Set(false, why);
  std::sort(times.begin(), times.end());
  std::printf(
      "%-44s median %8.1f us, 99th percentile %8.1f us, slowest %8.1f us; %d of %d not "
      "read as keyed\n",
      "rigctld read-back of the keyed line", times[times.size() / 2],
      times[times.size() * 99 / 100], times.back(), notKeyed, kKeyings);
}

void TimeRigctldRoutes() {
  RigctldDaemon daemon;
  std::string why;
  if (!daemon.Start(why)) {
    std::printf("rigctld: not measured (%s)\n", why.c_str());
    return;
  }
  const std::string address = "127.0.0.1:" + std::to_string(daemon.Port());
  const auto daemonKeyed = [&daemon] { return daemon.Ptt() == "1"; };
  {
    ConfiguredLibrary library("LPT1=rigctld:" + address);
    Report("rigctld, dummy radio (loopback)", library.Reached(), daemonKeyed);
  }
  {
    ConfiguredLibrary library("LPT1=hamlib:2:" + address);
    Report("hamlib network model 2 to that rigctld", library.Reached(), daemonKeyed);
  }
  TimeRigctldReadBack(daemon.Port());
}

void TimeSeamRoutes() {
  auto serial = std::make_shared<FakeSerialDevice>();
  LineRouter serialRouter("LPT1=serial:/dev/ttyUSB0:RTS", [serial](const RouteSpec& route) {
    return std::make_unique<SerialPttLine>(route, serial);
  });
  Report("serial RTS, at the modem-line seam", ThroughRouter(serialRouter));

  auto hid = std::make_shared<FakeHidDevice>();
  LineRouter cm108Router("LPT1=cm108:/dev/hidraw0:3", [hid](const RouteSpec& route) {
    return std::make_unique<Cm108PttLine>(route, hid);
  });
  Report("cm108 GPIO 3, at the HID report seam", ThroughRouter(cm108Router));
}

}  // namespace

int main() {
  std::printf(
      "From the write of LPT1's control register with PTT set to the route keyed, "
      "%d keyings each:\n",
      kKeyings);
  TimeRigctldRoutes();
  {
    ConfiguredLibrary library("LPT1=hamlib:1:/dev/null");
    Report("hamlib dummy radio (model 1), in process", library.Reached());
  }
  {
    TempFolder trace;
    ConfiguredLibrary library("LPT1=simulated:" + trace.Path() + "ptt.trace");
    Report("simulated, traced to a file", library.Reached());
  }
  TimeSeamRoutes();
  return 0;
}
