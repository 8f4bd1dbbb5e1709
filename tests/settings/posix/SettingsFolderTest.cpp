// Where the settings live and where they cannot be written, in POSIX terms.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/runtime/IOError.h"
#include "settings/SettingsStore.h"
#include "tests/settings/SettingsFixture.h"

namespace {

// The file named "settings.ini" is 12 characters, so for "/opt/app/settings.ini" dropping 12
// characters leaves "/opt/app/", whose last character must be '/'.
TEST(LoadSettingsLocationTest, TheFileBesideTheExecutableIsRead) {
  ScriptedDialogs dialogs;
  const SettingsStore store = SettingsStore::BesideExecutable(dialogs);
  ASSERT_FALSE(store.Path().empty());
  EXPECT_TRUE(store.Path().ends_with("/settings.ini"));
  EXPECT_EQ(store.Path().substr(0, store.Path().size() - 12).back(), '/');
  // The executable's folder, not the working directory.
  char resolved[PATH_MAX];
  // /proc/self/exe is a link to the running program, and realpath follows it and any links in
  // between.
  ASSERT_NE(::realpath("/proc/self/exe", resolved), nullptr);
  const std::string self(resolved);
  // Adding 1 to find_last_of keeps the slash, so "/opt/app/bin" gives "/opt/app/".
  EXPECT_EQ(store.Path(), self.substr(0, self.find_last_of('/') + 1) + "settings.ini");
}

TEST(SaveSettingsFolderTest, FolderThatCannotBeWrittenRaises) {
  // Nothing may create files in /proc, not even root, which CI runs as.
  ScriptedDialogs dialogs;
  FileSystem& fileSystem = SystemFileSystem();
  const SettingsStore store(fileSystem, dialogs, "/proc/");
  EXPECT_THROW(store.SaveSettings(SettingsRecord()), IOError);
}

// A std::set sorts the names, so the result does not depend on directory_iterator's order. Names
// are joined by single spaces, and an empty folder gives "".
std::string NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  std::string listing;
  for (const auto& name : names) listing += (listing.empty() ? "" : " ") + name;
  return listing;
}

// The operator keeps the file in a folder of their own and links it in beside the program.
TEST(SaveSettingsLinkTest, ALinkStaysALinkAndTheFileItLeadsToIsReplaced) {
  // The link text is relative to program/, and the hop text is relative to own/.
  struct Case {
    const char* name;
    const char* link;  // what program/settings.ini links to
    const char* hop;   // a second link, own/hop, to own/settings.ini, when not null
    bool targetExists;
  };
  const Case cases[] = {
      {"relative link", "../own/settings.ini", nullptr, true},
      {"link to a file not made yet", "../own/settings.ini", nullptr, false},
      {"link to a link", "../own/hop", "settings.ini", true},
  };
  // Each case gets a fresh TempFolder, so no case sees another's files.
  for (const Case& c : cases) {
    TempFolder root;
    ASSERT_EQ(::mkdir((root.Path() + "own").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((root.Path() + "program").c_str(), 0755), 0);
    if (c.targetExists) root.WriteFile("own/settings.ini", "btnText0=Old\r\n");
    if (c.hop != nullptr) {
      ASSERT_EQ(::symlink(c.hop, (root.Path() + "own/hop").c_str()), 0);
    }
    const std::string link = root.Path() + "program/settings.ini";
    ASSERT_EQ(::symlink(c.link, link.c_str()), 0);
    ScriptedDialogs dialogs;
    SettingsRecord record;
    record.captions[0] = "New";
    SettingsStore(SystemFileSystem(), dialogs, root.Path() + "program/").SaveSettings(record);

    // The buffer is zero-filled and readlink gets one byte less than its size, because readlink
    // does not end the text with a NUL.
    char text[PATH_MAX] = {};
    ASSERT_GT(::readlink(link.c_str(), text, sizeof text - 1), 0) << c.name << ": no longer a link";
    EXPECT_STREQ(text, c.link) << c.name;
    // The search needs a CRLF before the entry, so it must follow another line in the file.
    EXPECT_NE(root.ReadFile("own/settings.ini").find("\r\nbtnText0=New\r\n"), std::string::npos)
        << c.name;
    // Only the link may remain in program/, with no temporary or backup file beside it.
    EXPECT_EQ(NamesIn(root.Path() + "program"), "settings.ini") << c.name;
    EXPECT_EQ(NamesIn(root.Path() + "own"), c.hop != nullptr ? "hop settings.ini" : "settings.ini")
        << c.name;
  }
}

TEST(SaveSettingsLinkTest, ALinkThatLoopsRaisesAndStays) {
  TempFolder folder;
  const std::string path = folder.Path() + "settings.ini";
  // The link names itself, so resolving it loops and cannot reach a file.
  ASSERT_EQ(::symlink("settings.ini", path.c_str()), 0);
  ScriptedDialogs dialogs;
  EXPECT_THROW(SettingsStore(SystemFileSystem(), dialogs, folder.Path()).SaveSettings({}), IOError);
  struct stat st {};
  // lstat examines the link itself, where stat would fail on the loop.
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(folder.Listing(), "settings.ini");
}

}  // namespace
