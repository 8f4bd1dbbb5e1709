// What only the Windows file system backend has to get right: binary bytes, names beside the
// target, and the executable's folder.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/AtomicTextFile.h"
#include "platform/runtime/ExecutablePath.h"
#include "platform/runtime/IOError.h"
#include "tests/support/TempFolder.h"

namespace {

// The literal is split right after \x1A because a following d would otherwise be read as part of
// the hex escape.
TEST(Win32FileSystemTest, BytesPassUnchangedBothWays) {
  // The C runtime's text mode would add a CR before each LF and stop reading at a Ctrl-Z.
  const std::string bytes = std::string(
      "a\nb\r\nc\x1A"
      "d\r\r\n",
      10);
  TempFolder folder;
  folder.WriteFile("in", bytes);
  FileSystem& fileSystem = SystemFileSystem();
  const FileSystem::Handle in = fileSystem.OpenForReading(folder.Path() + "in");
  // SizeOf reports the raw byte count, with no translation of line ends.
  EXPECT_EQ(fileSystem.SizeOf(in), bytes.size());
  std::string read(64, '\0');
  // The buffer is larger than the file, so one Read returns everything; the string is then cut to
  // the count returned.
  read.resize(fileSystem.Read(in, read.data(), read.size()));
  // A Read of zero bytes returns 0 and does not fail.
  EXPECT_EQ(fileSystem.Read(in, read.data(), 0), 0u);
  fileSystem.Close(in);
  EXPECT_EQ(read, bytes);

  AtomicTextFile out(fileSystem, folder.Path() + "out");
  // The expected "x\ny\r\n" shows that an LF inside a line is written as is, with no CR added
  // before it, and only the line end becomes CR LF.
  out.WriteLine("x\ny");
  out.Commit();
  EXPECT_EQ(folder.ReadFile("out"), "x\ny\r\n");
}

TEST(Win32FileSystemTest, NewFilesAreDistinctAndBesideTheTarget) {
  TempFolder folder;
  FileSystem& fileSystem = SystemFileSystem();
  std::string first;
  std::string second;
  // CreateBeside reports the name of the file it made through its second argument.
  const FileSystem::Handle a = fileSystem.CreateBeside(folder.Path() + "t", first);
  const FileSystem::Handle b = fileSystem.CreateBeside(folder.Path() + "t", second);
  fileSystem.Close(a);
  fileSystem.Close(b);
  EXPECT_NE(first, second);
  // rfind at position 0 tests for a prefix: each name must start with the target's path followed
  // by a dot, so the file lands in the same folder.
  EXPECT_EQ(first.rfind(folder.Path() + "t.", 0), 0u) << first;
  fileSystem.Remove(first);
  fileSystem.Remove(second);
  // After both files are removed the folder is empty, so the target itself was never created.
  EXPECT_EQ(folder.Listing(), "");
}

TEST(Win32FileSystemTest, ReplaceTakesThePlaceOfAnExistingFile) {
  TempFolder folder;
  folder.WriteFile("old", "old");
  folder.WriteFile("new", "new");
  FileSystem& fileSystem = SystemFileSystem();
  // The file named first takes the place of the one named second.
  fileSystem.Replace(folder.Path() + "new", folder.Path() + "old");
  EXPECT_EQ(folder.ReadFile("old"), "new");
  EXPECT_EQ(folder.Listing(), "old");
  // Replacing from a source that does not exist throws.
  EXPECT_THROW(fileSystem.Replace(folder.Path() + "gone", folder.Path() + "old"), IOError);
}

TEST(Win32FileSystemTest, ExecutableFolderEndsInABackslashAndHoldsTheProgram) {
  const std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  char self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  // The program's own full path must start with the reported folder.
  EXPECT_EQ(std::string(self, length).rfind(folder, 0), 0u);
}

}  // namespace
