// The built libportio loaded the way the port component loads it: by path with dlopen, its
// twelve functions bound by name.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "portio/PortIOExports.h"
#include "portlib/PortIOFunctions.h"
#include "tests/portlib/TraceLines.h"
#include "tests/support/TempFolder.h"

using ::testing::ElementsAre;

namespace {

// Descriptors of this process open on the file.
int OpenDescriptorsOn(const std::string& path) {
  // Each entry of /proc/self/fd is a link to what that descriptor has open, and only links whose
  // target equals path exactly are counted. If the directory cannot be listed, the error_code form
  // of the iterator gives an empty range and the count is 0.
  int count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(entry.path(), ignored) == path) ++count;
  }
  return count;
}

// Each test gets a fresh load of the library, with its trace pointed at ptt.trace in a temporary
// folder of its own.
class LoadedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library reads the setting at its first call; setting it before loading is enough.
    ::setenv("TALMONA_PORTIO_TRACE", tracePath.c_str(), 1);
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here and not at the
    // first call. A failed ASSERT in SetUp keeps the test body from running.
    handle = ::dlopen(PORTIO_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
  }

  void TearDown() override {
    // A test that has already closed the library sets handle to nullptr, so it is not closed
    // twice.
    if (handle != nullptr) ::dlclose(handle);
    ::unsetenv("TALMONA_PORTIO_TRACE");
  }

  // Casts to the exported function's own type. It yields nullptr for a name the library does not
  // export, so each test checks the result before calling it.
  template <typename Function>
  Function* Bind(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(handle, name));
  }

  // EXPECT rather than ASSERT, because this function returns a value. When parsing fails, the
  // failure shows the whole text, and the accesses of whatever did parse are still returned.
  std::vector<std::string> TracedAccesses() {
    std::vector<TraceLine> lines;
    const std::string text = folder.ReadFile("ptt.trace");
    EXPECT_TRUE(ParseTrace(text, lines)) << text;
    return Accesses(lines);
  }

  // folder is declared before tracePath, and members are built in that order; tracePath's
  // initializer needs folder already built.
  TempFolder folder;
  const std::string tracePath = folder.Path() + "ptt.trace";
  void* handle = nullptr;
};

TEST_F(LoadedLibrary, ExportsAllTwelveFunctionsByName) {
  // No name may be missing from the library's exports.
  for (const char* name : kPortIOExportNames) EXPECT_NE(::dlsym(handle, name), nullptr) << name;
}

// Hamlib and what it pulls in (libusb, libindiclient, ...) would cost every program that loads
// the library most of its loading time; only a hamlib route's first use loads it.
TEST_F(LoadedLibrary, LoadsNoHamlib) {
  // RTLD_NOLOAD never loads anything: it returns a handle only if hamlib is already in the
  // process. The dlclose gives back the reference that such a handle took.
  void* hamlib = ::dlopen("libhamlib.so.4", RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(hamlib, nullptr);
  if (hamlib != nullptr) ::dlclose(hamlib);
}

TEST_F(LoadedLibrary, KeyingThroughTheSimulatedPortShowsInTheTrace) {
  auto* readByte = Bind<decltype(PioReadPortUchar)>("PioReadPortUchar");
  auto* writeByte = Bind<decltype(PioWritePortUchar)>("PioWritePortUchar");
  ASSERT_TRUE(readByte != nullptr && writeByte != nullptr);

  // The simulated control register starts at 0xCB. Setting bit 2 keys the line: 0xCB | 4 = 0xCF.
  // Writing the old value back drops it again.
  const uint8_t control = readByte(0x37A);
  EXPECT_EQ(control, 0xCB);
  writeByte(0x37A, control | 4);
  EXPECT_EQ(readByte(0x37A), 0xCF);
  writeByte(0x37A, control);

  EXPECT_THAT(TracedAccesses(),
              ElementsAre("R 0x037A 0xCB", "W 0x037A 0xCF", "R 0x037A 0xCF", "W 0x037A 0xCB"));
}

TEST_F(LoadedLibrary, WideAndBufferFunctionsMoveBytesLittleEndian) {
  auto* writeWord = Bind<decltype(PioWritePortUshort)>("PioWritePortUshort");
  auto* readLong = Bind<decltype(PioReadPortUlong)>("PioReadPortUlong");
  auto* readBuffer = Bind<decltype(PioReadPortBufferUchar)>("PioReadPortBufferUchar");
  auto* writeLongs = Bind<decltype(PioWritePortBufferUlong)>("PioWritePortBufferUlong");
  ASSERT_TRUE(writeWord && readLong && readBuffer && writeLongs);

  // None of these calls with a null buffer adds a line to the trace: the trace checked below
  // begins with readLong's reads.
  readBuffer(0x378, nullptr, 0);
  readBuffer(0x378, nullptr, 1000);
  writeLongs(0x378, nullptr, 0);
  // A long is read as four byte reads from 0x378 to 0x37B, assembled lowest first: bytes 0x00,
  // 0x7F, 0xCB, 0xFF give 0xFFCB7F00.
  EXPECT_EQ(readLong(0x378), 0xFFCB7F00u);
  // The low byte 0x34 goes to 0xFFFF. The high byte 0x12 goes to the next address, which wraps to
  // 0x0000. The buffer read then reads that same port twice, so it gets 0x12 both times.
  writeWord(0xFFFF, 0x1234);
  uint8_t bytes[2] = {};
  readBuffer(0x0000, bytes, 2);
  EXPECT_THAT(bytes, ElementsAre(0x12, 0x12));

  EXPECT_THAT(TracedAccesses(),
              ElementsAre("R 0x0378 0x00", "R 0x0379 0x7F", "R 0x037A 0xCB", "R 0x037B 0xFF",
                          "W 0xFFFF 0x34", "W 0x0000 0x12", "R 0x0000 0x12", "R 0x0000 0x12"));
}

TEST_F(LoadedLibrary, DescribesARouteIntoABufferOfAnySize) {
  auto* describe = Bind<decltype(PioDescribePort)>("PioDescribePort");
  ASSERT_NE(describe, nullptr);
  char text[256];
  EXPECT_EQ(describe(0x37A, text, sizeof text), 1);
  EXPECT_EQ(std::string(text),
            "simulated: TALMONA_PORTIO_TRACE is set, so no transmitter is keyed; every access is "
            "traced to " +
                tracePath);
  // The buffer is filled with 'x' beforehand, so a missing terminator would show. 11 bytes hold
  // the 10 characters of "simulated:" and the terminator. A null buffer, or a size of 0, still
  // returns 1.
  char shortText[11];
  std::memset(shortText, 'x', sizeof shortText);
  EXPECT_EQ(describe(0x378, shortText, sizeof shortText), 1);
  EXPECT_EQ(std::string(shortText), "simulated:");
  EXPECT_EQ(describe(0x378, nullptr, 100), 1);
  EXPECT_EQ(describe(0x378, text, 0), 1);
  // Describing is no access: nothing is traced.
  EXPECT_THAT(TracedAccesses(), ::testing::IsEmpty());
}

// The simulated port's line as its bank holds it, told without an access of its own.
TEST_F(LoadedLibrary, TellsThePttLineStateAsItsNumberAndWhy) {
  // This function is bound through its name constant and pointer type, not through Bind.
  const auto state = reinterpret_cast<PioPttLineStateFn>(::dlsym(handle, kPioPttLineStateName));
  auto* writeByte = Bind<decltype(PioWritePortUchar)>("PioWritePortUchar");
  ASSERT_TRUE(state != nullptr && writeByte != nullptr);
  char text[64];
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(state(0x37A, text, sizeof text), kPioLineDown);
  // The line is down, and the text is cut to an empty string, so the terminator was written over
  // the 'x's.
  EXPECT_EQ(std::string(text), "");
  writeByte(0x37A, 0xCF);
  // The state can be asked by the base address as well as by the control register, and both give
  // the same answer.
  EXPECT_EQ(state(0x378, text, sizeof text), kPioLineKeyed);
  EXPECT_EQ(state(0x378, nullptr, 0), kPioLineKeyed);
  writeByte(0x37A, 0xCB);
  EXPECT_EQ(state(0x37A, text, sizeof text), kPioLineDown);
  // Only the two writes appear in the trace: asking the state is no access.
  EXPECT_THAT(TracedAccesses(), ElementsAre("W 0x037A 0xCF", "W 0x037A 0xCB"));
}

TEST_F(LoadedLibrary, UnloadingClosesTheTraceAndLeavesNothingLoaded) {
  auto* readByte = Bind<decltype(PioReadPortUchar)>("PioReadPortUchar");
  ASSERT_NE(readByte, nullptr);
  readByte(0x37A);
  // The first access has opened the trace file, and exactly one descriptor holds it.
  ASSERT_EQ(OpenDescriptorsOn(tracePath), 1);

  ASSERT_EQ(::dlclose(handle), 0);
  // Set to nullptr so that TearDown does not close the library a second time.
  handle = nullptr;
  EXPECT_EQ(OpenDescriptorsOn(tracePath), 0);
  void* stillThere = ::dlopen(PORTIO_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(stillThere, nullptr) << "the library cannot be unloaded";
  if (stillThere != nullptr) ::dlclose(stillThere);
}

}  // namespace
