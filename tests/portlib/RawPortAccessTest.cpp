#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "portlib/RawPortSource.h"
#include "tests/portlib/TestRouter.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The processor's port instructions as Linux grants them: ioperm gives the right to the
// calling thread only, and an in or out on a thread without it is the SIGSEGV that kills the
// process, counted here instead.
class FakeInstructions : public RawPortInstructions {
 public:
  int Permit(uint16_t, uint16_t, bool on) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++permitCalls;
    if (refusal != 0) return refusal;
    if (on) {
      permitted_.insert(std::this_thread::get_id());
    } else {
      permitted_.erase(std::this_thread::get_id());
    }
    return 0;
  }

  uint8_t In(uint16_t address) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!PermittedHere()) {
      ++faults;
      return 0xFF;
    }
    return registers[address];
  }

  void Out(uint16_t address, uint8_t value) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!PermittedHere()) {
      ++faults;
      return;
    }
    registers[address] = value;
  }

  std::map<uint16_t, uint8_t> registers;
  int permitCalls = 0;
  int faults = 0;
  int refusal = 0;

 private:
  bool PermittedHere() const { return permitted_.count(std::this_thread::get_id()) != 0; }

  std::mutex mutex_;
  std::set<std::thread::id> permitted_;
};

class RawAccessTest : public ::testing::Test {
 protected:
  TestRouter& Router() {
    if (!router_) {
      std::vector<std::unique_ptr<PortSource>> sources;
      sources.push_back(std::make_unique<RawPortSource>(instructions));
      router_ = std::make_unique<TestRouter>(std::move(sources));
    }
    return *router_;
  }

  // As the keying sequence and the termination watcher do it.
  void SetPtt(bool keyed) {
    const uint8_t control = Router()->ReadByte(0x37A);
    Router()->WriteByte(0x37A, static_cast<uint8_t>(keyed ? control | 4 : control & ~4));
  }

  std::shared_ptr<FakeInstructions> instructions = std::make_shared<FakeInstructions>();

 private:
  std::unique_ptr<TestRouter> router_;
};

// The fault: the right was asked for on the thread that first keyed, so the watcher thread that
// drops the line on SIGTERM faulted in inb, and pin 16 stayed high with the process gone.
TEST_F(RawAccessTest, LineKeyedOnOneThreadIsDroppedFromAnother) {
  instructions->registers[0x37A] = 0xCB;
  SetPtt(true);
  ASSERT_EQ(instructions->registers[0x37A], 0xCF);

  std::thread watcher([this] { SetPtt(false); });
  watcher.join();

  EXPECT_EQ(instructions->faults, 0);
  EXPECT_EQ(instructions->registers[0x37A], 0xCB);
  // Once per thread, not once per access.
  SetPtt(true);
  SetPtt(false);
  EXPECT_EQ(instructions->permitCalls, 2);
}

TEST_F(RawAccessTest, ThreadThatIsRefusedTheRightSaysTheLineMayBeLeftKeyed) {
  instructions->registers[0x37A] = 0xCB;
  SetPtt(true);
  instructions->refusal = EPERM;

  std::thread watcher([this] { Router()->WriteByte(0x37A, 0xCB); });
  watcher.join();

  EXPECT_EQ(instructions->faults, 0);
  EXPECT_THAT(Router().lines,
              ElementsAre("LPT1 (0x0378): reached through direct port I/O",
                          HasSubstr("LPT1 (0x0378): pin 16 (PTT) may be left keyed: dropping it "
                                    "through direct port I/O failed 3 times (direct port I/O at "
                                    "0x0378 refused (Operation not permitted) on this thread)")));
}

}  // namespace
