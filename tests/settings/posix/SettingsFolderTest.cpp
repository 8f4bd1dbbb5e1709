// Where the settings live and where they cannot be written, in POSIX terms.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include "platform/runtime/IOError.h"
#include "settings/SettingsStore.h"
#include "tests/settings/SettingsFixture.h"

namespace {

TEST(LoadSettingsLocationTest, TheFileBesideTheExecutableIsRead) {
  ScriptedDialogs dialogs;
  const SettingsStore store = SettingsStore::BesideExecutable(dialogs);
  ASSERT_FALSE(store.Path().empty());
  EXPECT_TRUE(store.Path().ends_with("/settings.ini"));
  EXPECT_EQ(store.Path().substr(0, store.Path().size() - 12).back(), '/');
  // The executable's folder, not the working directory.
  char resolved[PATH_MAX];
  ASSERT_NE(::realpath("/proc/self/exe", resolved), nullptr);
  const std::string self(resolved);
  EXPECT_EQ(store.Path(), self.substr(0, self.find_last_of('/') + 1) + "settings.ini");
}

TEST(SaveSettingsFolderTest, FolderThatCannotBeWrittenRaises) {
  // Nothing may create files in /proc, not even root, which CI runs as.
  ScriptedDialogs dialogs;
  FileSystem& fileSystem = SystemFileSystem();
  const SettingsStore store(fileSystem, dialogs, "/proc/");
  EXPECT_THROW(store.SaveSettings(SettingsRecord()), IOError);
}

}  // namespace
