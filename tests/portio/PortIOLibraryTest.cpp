// The component with the machine's own SystemApi and a real port library of our own, loaded by
// the dynamic linker.
#include <gtest/gtest.h>

#include "portio/TPortIO.h"

namespace {

TEST(PortIOLibraryTest, ReadsAndWritesPortsThroughACompleteLibrary) {
  TPortIO port(nullptr);
  ASSERT_FALSE(port.IsNT());
  port.SetDLLPath(FAKE_PORTIO_FULL_DIR);
  port.ActivateDriver();
  ASSERT_TRUE(port.ActiveHW());

  // The stand-in's ports start as the complement of their low byte.
  EXPECT_EQ(port.ReadPortByte(0x37a), 0x85);
  port.WritePortByte(0x37a, 0x04);
  EXPECT_EQ(port.ReadPortByte(0x37a), 0x04);
  EXPECT_EQ(port.ReadPortByte(0x27a), 0x85);

  port.DeactivateDriver();
  EXPECT_FALSE(port.ActiveHW());
  EXPECT_THROW(port.ReadPortByte(0x37a), EPortIOError);
  EXPECT_EQ(port.LastError(), "");
}

TEST(PortIOLibraryTest, LibraryLackingAnExportLeavesItInactiveWithoutText) {
  TPortIO port(nullptr);
  port.SetDLLPath(FAKE_PORTIO_MISSING_DIR);
  port.ActivateDriver();
  EXPECT_FALSE(port.ActiveHW());
  EXPECT_EQ(port.LastError(), "");
  EXPECT_THROW(port.WritePortByte(0x37a, 0x04), EPortIOError);
}

TEST(PortIOLibraryTest, MissingLibraryLeavesItInactiveWithoutText) {
  TPortIO port(nullptr);
  port.SetDLLPath(FAKE_PORTIO_FULL_DIR "/absent");
  port.ActivateDriver();
  EXPECT_FALSE(port.ActiveHW());
  EXPECT_EQ(port.LastError(), "");
}

}  // namespace
