// The temporary and cache folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "runtime/files/file_system/support_folders.h"
#include "tests/files/script_calls.h"

class Folders : public ScriptFiles {
 protected:
  void SetUp() override {
    ScriptFiles::SetUp();
    tmp = std::make_unique<EnvOverride>("TMPDIR", root + "/tmp");
    cache = std::make_unique<EnvOverride>("XDG_CACHE_HOME", root + "/cache");
    fs::create_directories(root + "/tmp");
    Support_ResetFolders();
  }
  void TearDown() override {
    Support_ResetFolders();
    tmp.reset();
    cache.reset();
    ScriptFiles::TearDown();
  }
  // The number after the last '.' of a temporary folder.
  static long long Stamp(const std::string& dir) {
    std::string d = dir.substr(0, dir.size() - 1);
    return atoll(d.substr(d.rfind('.') + 1).c_str());
  }
  std::unique_ptr<EnvOverride> tmp, cache;
};

TEST_F(Folders, TemporaryFolderIsFreshPrivateAndDeletedAtShutdown) {
  Support_CreateTempDirectory();  // before the data file: no game name yet
  ASSERT_NE(Support_GetTempDirectory(), nullptr);
  std::string first = Support_GetTempDirectory();
  EXPECT_EQ(first.rfind(root + "/tmp/Brindle.", 0), 0u) << first;
  EXPECT_EQ(first.back(), '/');
  struct stat st;
  ASSERT_EQ(stat(first.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A second run finds the first one's name taken and counts on.
  Support_ResetFolders();
  Support_CreateTempDirectory();
  std::string second = Support_GetTempDirectory();
  EXPECT_NE(second, first);
  EXPECT_GE(Stamp(second), Stamp(first) + 1);

  // Files inside pass both areas' sandboxes; the folder goes at shutdown.
  WriteFile(second + "scratch.bin", "x");
  char out[1024];
  EXPECT_EQ(LoadSave_ResolveSavePath(out, sizeof out, (second + "scratch.bin").c_str()), 0);
  EXPECT_EQ(std::string(out), second + "scratch.bin");
  EXPECT_EQ(LoadSave_ResolveBundlePath(out, sizeof out, (second + "scratch.bin").c_str()), 0);
  EXPECT_EQ(std::string(out), second + "scratch.bin");
  Support_DeleteTempDirectory();
  EXPECT_FALSE(fs::exists(second));
  EXPECT_EQ(Support_GetTempDirectory(), nullptr);
  fs::remove_all(first);
}

TEST_F(Folders, CacheFolderIsNamedAfterTheGameAndKept) {
  EXPECT_EQ(Support_GetCacheDirectory(), nullptr);  // no game name
  Support_SetGameName("Test/Game");
  const char* dir = Support_GetCacheDirectory();
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(std::string(dir), root + "/cache/Test_Game/");
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_EQ(Support_GetCacheDirectory(), dir);  // made once
  WriteFile(std::string(dir) + "c.bin", "x");
  EXPECT_EQ(Call("file_exists", {(std::string(dir) + "c.bin").c_str()}).Real(), 1);
  Support_CreateTempDirectory();
  Support_DeleteTempDirectory();
  EXPECT_TRUE(fs::exists(std::string(dir) + "c.bin"));
  // The next run uses the same folder.
  Support_ResetFolders();
  Support_SetGameName("Test/Game");
  EXPECT_EQ(std::string(Support_GetCacheDirectory()), root + "/cache/Test_Game/");
}
