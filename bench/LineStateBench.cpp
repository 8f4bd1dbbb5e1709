// What asking the library for a keyed line's state costs on each route that portio.ini can
// name, as the program asks right after its key-up: the line-state call on LPT1 while the route
// holds the line keyed, beside a plain read of the control register for comparison. The rigctld
// and hamlib routes ask Debian's rigctld and hamlib's dummy radio for real; the serial and CM108
// routes, which need hardware this machine lacks, are timed at their device seams (the kernel's
// call and the USB adapter come on top). Prints figures; fails on nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "portlib/Cm108PttLine.h"
#include "portlib/PortLibrary.h"
#include "portlib/SerialPttLine.h"
#include "tests/portlib/FakeLineDevices.h"
#include "tests/portlib/LineRouter.h"
#include "tests/support/RigctldDaemon.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t kControl = 0x37A;
constexpr uint8_t kKeyed = 0xCF;
constexpr uint8_t kIdle = 0xCB;
constexpr int kQuestions = 300;

// The port as the benchmark reaches it: its control register and its line's state.
struct Port {
  std::function<void(uint8_t)> write;
  std::function<uint8_t()> read;
  std::function<PttLineReport()> state;
};

double Microseconds(Clock::duration time) {
  return std::chrono::duration<double, std::micro>(time).count();
}

template <typename Call>
std::vector<double> Times(Call call) {
  std::vector<double> times;
  for (int i = 0; i < kQuestions; ++i) {
    const auto start = Clock::now();
    call();
    times.push_back(Microseconds(Clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  return times;
}

void Report(const char* route, const Port& port) {
  port.write(kKeyed);
  int notKeyed = 0;
  const std::vector<double> states = Times([&] {
    if (port.state().state != PttLineReport::State::kKeyed) ++notKeyed;
  });
  const std::vector<double> reads = Times([&] { port.read(); });
  port.write(kIdle);
  std::printf(
      "%-40s state median %8.1f us, 99th percentile %8.1f us; register read median %6.1f us; "
      "%d of %d not keyed\n",
      route, states[states.size() / 2], states[states.size() * 99 / 100], reads[reads.size() / 2],
      notKeyed, kQuestions);
}

// The library as the program loads it, with a portio.ini of the benchmark's own.
class ConfiguredLibrary {
 public:
  explicit ConfiguredLibrary(const std::string& config) {
    folder_.WriteFile("portio.ini", config + "\n");
    library_ = std::make_unique<PortLibrary>([](Severity, const std::string&) {}, RetryPolicy{},
                                             folder_.Path() + "portio.ini");
    library_->With([](PortBank& bank) { return bank.ReadByte(kControl); });
  }

  Port Reached() {
    return {
        [this](uint8_t value) {
          library_->With([value](PortBank& bank) { bank.WriteByte(kControl, value); });
        },
        [this] { return library_->With([](PortBank& bank) { return bank.ReadByte(kControl); }); },
        [this] { return library_->PttLineState(kControl); }};
  }

 private:
  TempFolder folder_;
  std::unique_ptr<PortLibrary> library_;
};

Port ThroughRouter(LineRouter& router) {
  return {[&router](uint8_t value) { router->WriteByte(kControl, value); },
          [&router] { return router->ReadByte(kControl); },
          [&router] { return router->PttLineState(kControl); }};
}

void TimeDaemonRoutes() {
  RigctldDaemon daemon;
  std::string why;
  if (!daemon.Start(why)) {
    std::printf("rigctld: not measured (%s)\n", why.c_str());
    return;
  }
  const std::string address = "127.0.0.1:" + std::to_string(daemon.Port());
  {
    ConfiguredLibrary library("LPT1=rigctld:" + address);
    Report("rigctld, dummy radio (loopback)", library.Reached());
  }
  {
    ConfiguredLibrary library("LPT1=hamlib:2:" + address);
    Report("hamlib network model 2 to that rigctld", library.Reached());
  }
}

}  // namespace

int main() {
  std::printf("The line-state call on LPT1 while keyed, %d questions each:\n", kQuestions);
  TimeDaemonRoutes();
  {
    ConfiguredLibrary library("LPT1=hamlib:1:/dev/null");
    Report("hamlib dummy radio (model 1), in process", library.Reached());
  }
  {
    TempFolder trace;
    ConfiguredLibrary library("LPT1=simulated:" + trace.Path() + "ptt.trace");
    Report("simulated, traced to a file", library.Reached());
  }
  auto serial = std::make_shared<FakeSerialDevice>();
  LineRouter serialRouter("LPT1=serial:/dev/ttyUSB0:RTS", [serial](const RouteSpec& route) {
    return std::make_unique<SerialPttLine>(route, serial);
  });
  Report("serial RTS, at the modem-line seam", ThroughRouter(serialRouter));
  auto hid = std::make_shared<FakeHidDevice>();
  LineRouter cm108Router("LPT1=cm108:/dev/hidraw0:3", [hid](const RouteSpec& route) {
    return std::make_unique<Cm108PttLine>(route, hid);
  });
  Report("cm108 GPIO 3 (held, not asked)", ThroughRouter(cm108Router));
  return 0;
}
