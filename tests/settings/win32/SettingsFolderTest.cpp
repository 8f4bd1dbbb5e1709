// Where the settings live and where they cannot be written, in Windows terms.
#include <windows.h>
#include <gtest/gtest.h>

#include "platform/runtime/IOError.h"
#include "settings/SettingsStore.h"
#include "tests/settings/SettingsFixture.h"

namespace {

TEST(LoadSettingsLocationTest, TheFileBesideTheExecutableIsRead) {
  ScriptedDialogs dialogs;
  const SettingsStore store = SettingsStore::BesideExecutable(dialogs);
  char self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
  // The executable's folder, not the working directory, with Windows' own separator.
  const std::string path(self, length);
  EXPECT_EQ(store.Path(), path.substr(0, path.find_last_of('\\') + 1) + "settings.ini");
}

TEST(SaveSettingsFolderTest, FolderThatIsAFileRaises) {
  SettingsFixture f;
  f.folder.WriteFile("plain", "not a folder");
  const SettingsStore store(f.fileSystem, f.dialogs, f.folder.Path() + "plain\\");
  EXPECT_THROW(store.SaveSettings(SettingsRecord()), IOError);
  EXPECT_EQ(f.folder.ReadFile("plain"), "not a folder");
  EXPECT_EQ(f.fileSystem.openHandles, 0);
}

}  // namespace
