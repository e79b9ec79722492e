/*
 * Checks the path text functions against a table of expected pieces, then runs the folder and file
 * calls on real temporary folders. The text tests pass each returned string through one helper
 * that copies and frees it. The folder test is a single sequence in which later checks rely on
 * entries that earlier steps made or renamed, so its order matters.
 */
#include "runtime/files/path_utils.h"

#include "runtime/core/memory/memory.h"
#include "tests/files/files_fixture.h"

namespace {
// Takes ownership of the returned string: the text is copied before the free, and a null is
// recorded as a failure but read as "", so the remaining rows still run.
std::string Take(char* s) {
  EXPECT_NE(s, nullptr);
  std::string r = s ? s : "";
  MemoryManager_Free(s);
  return r;
}
}  // namespace

TEST(FilePath, TextFunctions) {
  // The extension runs from the last dot of the whole path, so "ver.1/name" gives ".1/name". A
  // separator at index 0 yields no directory, so "/top" gives "" in both forms.
  struct {
    const char* path;
    const char *dir, *dirSep, *name, *ext, *drive;
  } cases[] = {
      {"dir/sub\\file.txt", "dir/sub", "dir/sub\\", "file.txt", ".txt", ""},
      {"file.txt", "", "", "file.txt", ".txt", ""},
      {"noext", "", "", "noext", "", ""},
      {"a/b/", "a/b", "a/b/", "", "", ""},
      {"/top", "", "", "top", "", ""},
      {"C:\\games\\x.ini", "C:\\games", "C:\\games\\", "x.ini", ".ini", "C:"},
      {"ver.1/name", "ver.1", "ver.1/", "name", ".1/name", ""},
      {"", "", "", "", "", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Take(FilePath_GetDirectory(c.path, false)), c.dir);
    EXPECT_EQ(Take(FilePath_GetDirectory(c.path, true)), c.dirSep);
    EXPECT_EQ(Take(FilePath_GetName(c.path)), c.name);
    EXPECT_EQ(Take(FilePath_GetExtension(c.path)), c.ext);
    EXPECT_EQ(Take(FilePath_GetDrive(c.path)), c.drive);
  }
  EXPECT_EQ(Take(FilePath_GetDirectory(nullptr, true)), "");
  EXPECT_EQ(Take(FilePath_GetName(nullptr)), "");
}

TEST_F(FileAreas, FolderOperations) {
  EXPECT_FALSE(Support_CreateDirectory(nullptr));
  EXPECT_FALSE(Support_CreateDirectory(""));
  EXPECT_TRUE(Support_CreateDirectory((root + "/one/two/three").c_str()));
  EXPECT_TRUE(fs::is_directory(root + "/one/two/three"));
  // Creating a folder that already exists counts as success.
  EXPECT_TRUE(Support_CreateDirectory((root + "/one/two/three").c_str()));
  EXPECT_TRUE(Support_CreateDirectory("rel\\win\\style"));  // '\' from game code
  EXPECT_TRUE(fs::is_directory(C + "/rel/win/style"));

  // A file in the way: the folder cannot be made, and the console says which.
  WriteFile(root + "/blocker", "x");
  OutputConsole().StartCapture();
  EXPECT_FALSE(Support_CreateDirectory((root + "/blocker/sub/leaf").c_str()));
  // The message names the component that failed, not the requested leaf.
  EXPECT_EQ(OutputConsole().TakeCapture(), "Error creating directory " + root + "/blocker\n");

  File_CreateParentDirectories("bare.txt");
  // The count holds only while rel is the sole entry made there so far.
  EXPECT_EQ(std::distance(fs::directory_iterator(C), fs::directory_iterator()), 1);  // only rel/
  File_CreateParentDirectories("a/b/c.txt");
  EXPECT_TRUE(fs::is_directory(C + "/a/b"));
  EXPECT_FALSE(fs::exists(C + "/a/b/c.txt"));
  File_CreateParentDirectories("m\\n/o.txt");
  EXPECT_TRUE(fs::is_directory(C + "/m/n"));

  EXPECT_TRUE(Support_DirectoryExists((root + "/one").c_str()));
  EXPECT_FALSE(Support_DirectoryExists((root + "/blocker").c_str()));
  EXPECT_TRUE(Support_FileExists((root + "/blocker").c_str()));
  EXPECT_FALSE(Support_FileExists((root + "/one").c_str()));
  EXPECT_FALSE(Support_FileExists("/dev/null"));  // a device is not a file
  EXPECT_EQ(Support_RenameFile((root + "/blocker").c_str(), (root + "/moved").c_str()), 0);
  EXPECT_TRUE(Support_FileExists((root + "/moved").c_str()));
  // The source was renamed away just above, so this must fail.
  EXPECT_NE(Support_RenameFile((root + "/blocker").c_str(), (root + "/again").c_str()), 0);
  EXPECT_NE(Support_MakeDirectory((root + "/single").c_str()), 0);
  // Nothing here made x, so the parent is absent; 0 marks that case, unlike the rename's 0.
  EXPECT_EQ(Support_MakeDirectory((root + "/x/y").c_str()), 0);
}
