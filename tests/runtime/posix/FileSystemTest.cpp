// What only the POSIX file system does: permission bits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/runtime/AtomicTextFile.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(AtomicTextFileTest, KeepsThePermissionsOfTheFileItReplaces) {
  TempFolder folder;
  folder.WriteFile("f", "old\r\n");
  ASSERT_EQ(::chmod((folder.Path() + "f").c_str(), 0640), 0);
  FileSystem& fileSystem = SystemFileSystem();
  AtomicTextFile file(fileSystem, folder.Path() + "f");
  file.Commit();
  struct stat st {};
  ASSERT_EQ(::stat((folder.Path() + "f").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
