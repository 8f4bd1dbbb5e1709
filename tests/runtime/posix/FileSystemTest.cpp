// What only the POSIX file system does: permission bits.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/runtime/AtomicTextFile.h"
#include "platform/runtime/IOError.h"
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

bool Writable(const std::string& path) {
  try {
    SystemFileSystem().CheckWritable(path);
    return true;
  } catch (const IOError& error) {
    EXPECT_EQ(error.Code(), EACCES) << error.what();
    return false;
  }
}

// The owner's own bits decide, for root as for anyone, whoever runs the test: a file without
// a write bit was made read-only on purpose, and root, whom the system would let write, keeps
// it so too.
TEST(PosixFileSystemTest, CheckWritableFollowsTheFilesWriteBits) {
  TempFolder folder;
  const struct {
    mode_t mode;
    bool writable;
  } cases[] = {{0644, true}, {0200, true}, {0444, false}, {0400, false}, {0000, false}};
  for (const auto& c : cases) {
    folder.WriteFile("f", "old\r\n");
    ASSERT_EQ(::chmod((folder.Path() + "f").c_str(), c.mode), 0);
    EXPECT_EQ(Writable(folder.Path() + "f"), c.writable) << std::oct << c.mode;
    ::chmod((folder.Path() + "f").c_str(), 0644);
  }
  // A link stands for the file it leads to; a missing file is one a save may make.
  ASSERT_EQ(::chmod((folder.Path() + "f").c_str(), 0444), 0);
  ASSERT_EQ(::symlink("f", (folder.Path() + "link").c_str()), 0);
  EXPECT_FALSE(Writable(folder.Path() + "link"));
  EXPECT_TRUE(Writable(folder.Path() + "missing"));
}

// Another user's file, which its write bit for the owner does not open to this one: only the
// system knows who may write, so this runs as a user other than root.
TEST(PosixFileSystemTest, CheckWritableAsksTheSystemForAnotherUsersFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  TempFolder folder;
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
  folder.WriteFile("owners", "old\r\n");
  folder.WriteFile("everyones", "old\r\n");
  ASSERT_EQ(::chmod((folder.Path() + "owners").c_str(), 0644), 0);
  ASSERT_EQ(::chmod((folder.Path() + "everyones").c_str(), 0666), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(2);
    FileSystem& fileSystem = SystemFileSystem();
    int result = 0;
    try {
      fileSystem.CheckWritable(folder.Path() + "owners");
      result |= 4;
    } catch (const IOError&) {
    }
    try {
      fileSystem.CheckWritable(folder.Path() + "everyones");
    } catch (const IOError&) {
      result |= 8;
    }
    ::_exit(result);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become nobody, 4: the owner's file passed, "
                                       "8: the file open to everyone was refused";
}

}  // namespace
