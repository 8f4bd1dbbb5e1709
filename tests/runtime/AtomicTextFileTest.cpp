/*
 * Checks that AtomicTextFile leaves the target untouched until Commit, then puts all the written
 * lines in its place, each ending in CR LF, with no temporary file left beside it. The plain tests
 * use the real SystemFileSystem. The fault suite uses FaultyFileSystem to fail one operation per
 * case and checks that the old contents, the folder listing and the open handle count all stay as
 * they were.
 */
#include <gtest/gtest.h>

#include "platform/runtime/AtomicTextFile.h"
#include "platform/runtime/IOError.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

using Op = FaultyFileSystem::Operation;

TEST(AtomicTextFileTest, CommitReplacesTheFileWithCrLfLines) {
  TempFolder folder;
  // The old contents are longer than the new, so getting exactly "one\r\n\r\n" back shows the file
  // was replaced whole rather than overwritten in place with a leftover tail.
  folder.WriteFile("f", "old contents that are longer\r\n");
  FileSystem& fileSystem = SystemFileSystem();
  AtomicTextFile file(fileSystem, folder.Path() + "f");
  file.WriteLine("one");
  // An empty line still gets its own CR LF.
  file.WriteLine("");
  file.Commit();
  EXPECT_EQ(folder.ReadFile("f"), "one\r\n\r\n");
  // A listing of only "f" shows that the file the lines went to before Commit no longer exists
  // under another name.
  EXPECT_EQ(folder.Listing(), "f");
}

TEST(AtomicTextFileTest, WithoutCommitNothingChanges) {
  TempFolder folder;
  folder.WriteFile("f", "old\r\n");
  FileSystem& fileSystem = SystemFileSystem();
  {
    AtomicTextFile file(fileSystem, folder.Path() + "f");
    file.WriteLine("new");
  }
  // The object was destroyed without Commit: the target keeps its old bytes and the listing shows
  // nothing else remains.
  EXPECT_EQ(folder.ReadFile("f"), "old\r\n");
  EXPECT_EQ(folder.Listing(), "f");
}

class AtomicTextFileFaultTest : public testing::TestWithParam<Op> {};

TEST_P(AtomicTextFileFaultTest, AnyFailureLeavesTheOldFileAndNoLeftovers) {
  TempFolder folder;
  folder.WriteFile("f", "old\r\n");
  FaultyFileSystem fileSystem;
  // Write fails only on its third call and every other operation on its first, so the Write case
  // fails after earlier writes have succeeded.
  fileSystem.FailOn(GetParam(), GetParam() == Op::Write ? 3 : 1);
  const auto save = [&] {
    AtomicTextFile file(fileSystem, folder.Path() + "f");
    file.WriteLine("first");
    file.WriteLine("second");
    file.Commit();
  };
  // Whichever operation fails, the caller sees it as an IOError.
  EXPECT_THROW(save(), IOError);
  EXPECT_EQ(folder.ReadFile("f"), "old\r\n");
  EXPECT_EQ(folder.Listing(), "f");
  EXPECT_EQ(fileSystem.openHandles, 0);
}

std::string OperationName(const testing::TestParamInfo<Op>& info) {
  switch (info.param) {
    case Op::CreateBeside:
      return "Create";
    case Op::Write:
      return "Write";
    case Op::Sync:
      return "Sync";
    case Op::Close:
      return "Close";
    case Op::Replace:
      return "Replace";
    // Operations not instantiated below share this name.
    default:
      return "Other";
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, AtomicTextFileFaultTest,
                         testing::Values(Op::CreateBeside, Op::Write, Op::Sync, Op::Close,
                                         Op::Replace),
                         OperationName);

}  // namespace
