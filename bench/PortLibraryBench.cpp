// What the port library's routes cost: an access to a reached port, to an absent one within its
// back-off, and how long a call waits when the kernel holds a claim up (the bound that keeps
// the program from freezing). Prints figures; fails on nothing.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "portlib/Diagnostics.h"
#include "portlib/PortRouter.h"
#include "portlib/PortRoutes.h"
#include "portlib/posix/PpdevPortSource.h"
#include "tests/portlib/FakePpdevDevice.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

double NanosecondsPerCall(PortRouter& router, uint16_t address, int calls) {
  const auto start = Clock::now();
  unsigned sum = 0;
  for (int i = 0; i < calls; ++i) sum += router.ReadByte(address);
  const auto elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  if (sum == 1) std::puts("");  // keeps the loop
  return elapsed / calls;
}

double Milliseconds(Clock::duration time) {
  return std::chrono::duration<double, std::milli>(time).count();
}

// A folder laid out as the kernel publishes one parallel port at 0x378.
void PublishLpt1(const TempFolder& folder) {
  std::filesystem::create_directories(folder.Path() + "proc/sys/dev/parport/parport0/devices");
  folder.WriteFile("proc/sys/dev/parport/parport0/base-addr", "888\t1912\n");
  std::filesystem::create_directories(folder.Path() + "dev");
  folder.WriteFile("dev/parport0", "");
}

std::unique_ptr<PortRouter> RouterOver(const TempFolder& folder,
                                       std::shared_ptr<FakePpdevDevice> device,
                                       Diagnostics& diagnostics) {
  std::vector<std::unique_ptr<PortSource>> sources;
  sources.push_back(std::make_unique<PpdevPortSource>(folder.Path(), std::move(device)));
  return std::make_unique<PortRouter>(
      std::make_unique<PortRoutes>(diagnostics, RetryPolicy{}, std::move(sources)));
}

}  // namespace

int main() {
  Diagnostics quiet([](Severity, const std::string&) {});
  constexpr int kCalls = 200'000;

  {
    TempFolder folder;
    PublishLpt1(folder);
    auto device = std::make_shared<FakePpdevDevice>();
    auto router = RouterOver(folder, device, quiet);
    router->ReadByte(0x37A);
    std::printf("read of a reached port (fake ppdev): %.0f ns per call\n",
                NanosecondsPerCall(*router, 0x37A, kCalls));
  }
  {
    TempFolder folder;  // publishes nothing: every port absent
    auto router = RouterOver(folder, std::make_shared<FakePpdevDevice>(), quiet);
    const auto start = Clock::now();
    router->ReadByte(0x37A);
    std::printf("first read of an absent port (finding out why): %.3f ms\n",
                Milliseconds(Clock::now() - start));
    std::printf("read of an absent port within its back-off: %.0f ns per call\n",
                NanosecondsPerCall(*router, 0x37A, kCalls));
  }
  {
    TempFolder folder;
    PublishLpt1(folder);
    auto device = std::make_shared<FakePpdevDevice>();
    device->HoldPort();
    auto router = RouterOver(folder, device, quiet);
    auto start = Clock::now();
    router->ReadByte(0x37A);
    std::printf("first read while the kernel holds the claim up: %.1f ms (bound %lld ms)\n",
                Milliseconds(Clock::now() - start),
                static_cast<long long>(PpdevPortSource::kClaimWait.count()));
    start = Clock::now();
    router->ReadByte(0x37A);
    std::printf("next read within the back-off: %.3f ms\n", Milliseconds(Clock::now() - start));
    device->LetGo();
  }
  return 0;
}
