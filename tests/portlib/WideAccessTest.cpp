/*
 * Checks WideAccess's 16- and 32-bit port accesses against a RecordingPortBank, which logs each
 * byte write as "W address value" and answers reads from its values map. A wide value becomes
 * single-byte accesses, with the low byte at the base and each higher byte one address up,
 * wrapping from 0xFFFF to 0x0000. The buffer forms repeat the whole access at the same base for
 * each element. A null buffer or a zero count touches no port.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "portlib/WideAccess.h"
#include "tests/portlib/RecordingPortBank.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class WideAccessTest : public ::testing::Test {
 protected:
  std::vector<std::string> log;
  // The bank appends to log, so log must be declared first; members are built in order, which
  // gives the bank a vector that already exists.
  RecordingPortBank bank{log};
};

TEST_F(WideAccessTest, WideWritesGoLowByteFirstAtRisingAddresses) {
  WideAccess::WriteWord(bank, 0x378, 0x1234);
  WideAccess::WriteDoubleWord(bank, 0x278, 0xA1B2C3D4);
  EXPECT_THAT(log, ElementsAre("W 0x0378 0x34", "W 0x0379 0x12", "W 0x0278 0xD4", "W 0x0279 0xC3",
                               "W 0x027A 0xB2", "W 0x027B 0xA1"));
}

TEST_F(WideAccessTest, WideReadsAssembleLittleEndian) {
  bank.values = {{0x378, 0x00}, {0x379, 0x7F}, {0x37A, 0xCB}};
  EXPECT_EQ(WideAccess::ReadWord(bank, 0x379), 0xCB7F);
  // 0x37B has no entry in values, so its byte reads as 0xFF and becomes the top byte.
  EXPECT_EQ(WideAccess::ReadDoubleWord(bank, 0x378), 0xFFCB7F00u) << "0x37B floats";
}

TEST_F(WideAccessTest, AddressesWrapPastTheTop) {
  bank.values = {{0xFFFF, 0x11}, {0x0000, 0x22}};
  EXPECT_EQ(WideAccess::ReadWord(bank, 0xFFFF), 0x2211);
  log.clear();
  WideAccess::WriteDoubleWord(bank, 0xFFFE, 0x44332211);
  // 0xFFFE plus two wraps to 0x0000, so the last two bytes land at the bottom of the address
  // space.
  EXPECT_THAT(log, ElementsAre("W 0xFFFE 0x11", "W 0xFFFF 0x22", "W 0x0000 0x33", "W 0x0001 0x44"));
}

TEST_F(WideAccessTest, BuffersRepeatTheSameAddress) {
  bank.values = {{0x379, 0x7F}, {0x37A, 0xCB}};
  uint8_t bytes[3] = {};
  WideAccess::ReadBytes(bank, 0x379, bytes, 3);
  EXPECT_THAT(bytes, ElementsAre(0x7F, 0x7F, 0x7F));
  uint16_t words[2] = {};
  WideAccess::ReadWords(bank, 0x379, words, 2);
  EXPECT_THAT(words, ElementsAre(0xCB7F, 0xCB7F));

  log.clear();
  const uint16_t out[2] = {0x1234, 0xABCD};
  WideAccess::WriteWords(bank, 0x378, out, 2);
  EXPECT_THAT(log, ElementsAre("W 0x0378 0x34", "W 0x0379 0x12", "W 0x0378 0xCD", "W 0x0379 0xAB"));
}

TEST_F(WideAccessTest, EmptyOrNullBuffersMoveNothing) {
  uint32_t untouched = 0x5A5A5A5A;
  WideAccess::ReadBytes(bank, 0x378, nullptr, 0);
  WideAccess::ReadWords(bank, 0x378, nullptr, 7);
  WideAccess::ReadDoubleWords(bank, 0x378, &untouched, 0);
  WideAccess::WriteBytes(bank, 0x378, nullptr, 0);
  WideAccess::WriteWords(bank, 0x378, nullptr, 7);
  WideAccess::WriteDoubleWords(bank, 0x378, &untouched, 0);
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(untouched, 0x5A5A5A5Au);
}

}  // namespace
