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
    if (nothingAt.count(address) != 0) return 0xFF;
    return registers[address];
  }

  void Out(uint16_t address, uint8_t value) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!PermittedHere()) {
      ++faults;
      return;
    }
    ++writes;
    if (nothingAt.count(address) == 0) registers[address] = value;
  }

  std::map<uint16_t, uint8_t> registers;
  int permitCalls = 0;
  int faults = 0;
  int refusal = 0;
  int writes = 0;
  // Addresses where no device answers: reads float high, writes are lost.
  std::set<uint16_t> nothingAt;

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

// As root, ports with no hardware behind them were taken for reached and "keyed": direct I/O
// cannot fail, so only what the registers answer tells a port from an empty bus.
TEST_F(RawAccessTest, PortWhoseRegistersFloatAndTakeNoWriteIsAbsent) {
  instructions->nothingAt = {0x278, 0x279, 0x27A};

  EXPECT_EQ(Router()->ReadByte(0x27A), 0xFF);
  Router()->WriteByte(0x27A, 0xFF);
  Router()->WriteByte(0x27A, 0xFB);

  EXPECT_FALSE(Router()->Describe(0x27A).answers);
  EXPECT_EQ(instructions->writes, 2) << "the probe's write and its undoing, and no more";
  EXPECT_THAT(Router().lines,
              ElementsAre(HasSubstr("LPT2 (0x0278) is absent (no parallel port answers at 0x0278 "
                                    "(its registers read 0xFF and a value written to its data "
                                    "register does not read back))")));
}

TEST_F(RawAccessTest, RealPortIsReachedAndItsDataRegisterLeftAsFound) {
  struct Case {
    const char* what;
    uint8_t data;
    uint8_t control;
  };
  for (const Case& c : {Case{"idle", 0x00, 0xCB}, Case{"data lines all high", 0xFF, 0xCB},
                        Case{"every register high but keeps writes", 0xFF, 0xFF}}) {
    SCOPED_TRACE(c.what);
    FakeInstructions port;
    port.registers = {{0x378, c.data}, {0x37A, c.control}};
    auto instructionsHere = std::shared_ptr<FakeInstructions>(&port, [](FakeInstructions*) {});
    PortOpening opening = RawPortSource(instructionsHere).Open(0x378, 3);

    EXPECT_EQ(opening.outcome, PortOpening::Outcome::kOpened) << opening.why;
    EXPECT_EQ(port.registers[0x378], c.data);
  }
}

}  // namespace
