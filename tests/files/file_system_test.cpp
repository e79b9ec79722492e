// File-system builtins over the two areas: tests, copies, deletes, searches, folders, names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "runtime/files/file_system/file_ops.h"
#include "tests/files/script_calls.h"

class FileSystem : public ScriptFiles {
 protected:
  // Every name of a search, in the order it gives them.
  std::vector<std::string> Find(const char* mask, int attributes) {
    std::vector<std::string> names;
    for (std::string n = Call("file_find_first", {mask, attributes}).Str(); !n.empty();
         n = Call("file_find_next").Str())
      names.push_back(n);
    EXPECT_EQ(Call("file_find_next").Str(), "");  // past the end it stays empty
    Call("file_find_close");
    return names;
  }
  static std::set<std::string> Set(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }
};

TEST_F(FileSystem, ExistsDeleteRenameCopy) {
  WriteFile(B + "levels.dat", "game");
  WriteFile(S + "save.sav", "mine");
  fs::create_directories(S + "afolder");
  EXPECT_EQ(Call("file_exists", {"levels.dat"}).Real(), 1);
  EXPECT_EQ(Call("file_exists", {"save.sav"}).Real(), 1);
  EXPECT_EQ(Call("file_exists", {"afolder"}).Real(), 0);  // a folder does not count
  EXPECT_EQ(Call("file_delete", {"levels.dat"}).Real(), 0);  // bundle files are never deleted
  EXPECT_TRUE(fs::exists(B + "levels.dat"));

  EXPECT_EQ(Call("file_copy", {"levels.dat", "copies/deep/levels.dat"}).Real(), 0);
  EXPECT_EQ(ReadFile(S + "copies/deep/levels.dat"), "game");
  EXPECT_EQ(Call("file_copy", {"save.sav", "save.bak"}).Real(), 0);
  EXPECT_EQ(ReadFile(S + "save.bak"), "mine");
  OutputConsole().StartCapture();
  EXPECT_EQ(Call("file_copy", {"missing", "x"}).Real(), -1);
  EXPECT_EQ(OutputConsole().TakeCapture(), "Unable to open source file missing\n");

  EXPECT_EQ(Call("file_rename", {"save.bak", "save.old"}).Real(), 1);
  EXPECT_TRUE(fs::exists(S + "save.old"));
  EXPECT_EQ(Call("file_rename", {"levels.dat", "mine.dat"}).v.Kind(), VALUE_UNDEFINED);  // not in the save area
  EXPECT_EQ(Call("file_delete", {"save.old"}).Real(), 1);
  EXPECT_FALSE(fs::exists(S + "save.old"));
}

TEST_F(FileSystem, SearchesMasksAttributesAndBothAreas) {
  WriteFile(S + "a.sav", "");
  WriteFile(S + "b.txt", "");
  WriteFile(S + ".hidden.sav", "");
  WriteFile(S + "slots/1.sav", "");
  WriteFile(B + "a.sav", "");
  WriteFile(B + "c.sav", "");
  WriteFile(S + "UPPER.SAV", "");

  std::vector<std::string> sav = Find("*.sav", 0);
  EXPECT_EQ(Set(sav), (std::set<std::string>{"a.sav", ".hidden.sav", "c.sav", "UPPER.SAV"}));
  EXPECT_EQ(std::count(sav.begin(), sav.end(), "a.sav"), 1);  // in both areas, listed once
  EXPECT_EQ(sav.back(), "c.sav");                             // save-area names come first

  EXPECT_EQ(Set(Find("*", 0)), (std::set<std::string>{"a.sav", "b.txt", ".hidden.sav", "c.sav", "UPPER.SAV"}));
  EXPECT_EQ(Set(Find("*.*", 16)),
            (std::set<std::string>{"a.sav", "b.txt", ".hidden.sav", "c.sav", "UPPER.SAV", "slots"}));
  EXPECT_EQ(Set(Find("*", 2)), (std::set<std::string>{".hidden.sav"}));  // hidden files only
  EXPECT_EQ(Set(Find("slots/?.sav", 0)), (std::set<std::string>{"1.sav"}));
  EXPECT_TRUE(Find("*.none", 16).empty());
  EXPECT_EQ(Call("file_find_first", {"*.none", 0}).Str(), "");
}

TEST_F(FileSystem, FoldersAndAttributes) {
  EXPECT_EQ(Call("directory_create", {"a/b/c"}).Real(), 1);
  EXPECT_TRUE(fs::is_directory(S + "a/b/c"));
  EXPECT_EQ(Call("directory_exists", {"a/b"}).Real(), 1);
  fs::create_directories(B + "music");
  EXPECT_EQ(Call("directory_exists", {"music"}).Real(), 1);
  EXPECT_EQ(Call("directory_exists", {"nothing"}).Real(), 0);

  WriteFile(S + "ro.txt", "x");
  chmod((S + "ro.txt").c_str(), 0444);
  EXPECT_EQ(Call("file_attributes", {"ro.txt", 0xFF}).Real(), 1 + 32);
  EXPECT_EQ(Call("file_attributes", {"ro.txt", 1}).Real(), 1);
  EXPECT_EQ(Call("file_attributes", {"a", 0xFF}).Real(), 16);
  EXPECT_EQ(Call("file_attributes", {"absent", 0xFF}).Real(), 0);
}

TEST_F(FileSystem, DestroyRemovesTheTreeButNeverFollowsLinksOut) {
  // Outside the save area: a folder and a file that links inside the tree point at.
  fs::create_directories(root + "/outside/keep");
  WriteFile(root + "/outside/keep/precious.txt", "precious");
  WriteFile(root + "/outside/file.txt", "file");

  WriteFile(S + "tree/sub/deep.txt", "x");
  WriteFile(S + "tree/ro.txt", "x");
  chmod((S + "tree/ro.txt").c_str(), 0444);
  chmod((S + "tree/sub").c_str(), 0555);  // a folder without write permission
  fs::create_directory_symlink(root + "/outside/keep", S + "tree/link_dir");
  fs::create_symlink(root + "/outside/file.txt", S + "tree/link_file");
  fs::create_symlink(root + "/nowhere", S + "tree/dangling");

  Call("directory_destroy", {"tree"});
  EXPECT_FALSE(fs::exists(fs::symlink_status(S + "tree")));
  EXPECT_EQ(ReadFile(root + "/outside/keep/precious.txt"), "precious");
  EXPECT_EQ(ReadFile(root + "/outside/file.txt"), "file");

  // A save-area name that is itself a link out resolves outside and deletes nothing.
  fs::create_directory_symlink(root + "/outside", S + "escape");
  OutputConsole().StartCapture();
  Call("directory_destroy", {"escape"});
  OutputConsole().TakeCapture();
  EXPECT_TRUE(fs::exists(root + "/outside/keep/precious.txt"));
  EXPECT_TRUE(fs::is_symlink(S + "escape"));
}

// A symbolic link in the save area is an entry of its own: deleting, renaming or destroying it
// acts on the link, and what it leads to stays as it was. A profile whose run save is a link to
// its unlocks keeps its unlocks when the run save is deleted.
TEST_F(FileSystem, DeleteRenameAndDestroyActOnALinkNotOnWhatItLeadsTo) {
  WriteFile(S + "3unlocks.sav", "unlocks");
  WriteFile(S + "real/inside.txt", "inside");
  auto linkTo = [&](const char* target, const char* name) { fs::create_symlink(S + target, S + name); };
  linkTo("3unlocks.sav", "3save.sav");
  EXPECT_EQ(Call("file_delete", {"3save.sav"}).Real(), 1);
  EXPECT_FALSE(fs::exists(fs::symlink_status(S + "3save.sav")));
  EXPECT_EQ(ReadFile(S + "3unlocks.sav"), "unlocks");

  linkTo("3unlocks.sav", "slot.sav");
  EXPECT_EQ(Call("file_rename", {"slot.sav", "moved.sav"}).Real(), 1);
  EXPECT_TRUE(fs::is_symlink(S + "moved.sav"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(S + "slot.sav")));
  EXPECT_EQ(ReadFile(S + "3unlocks.sav"), "unlocks");
  // Renamed onto a link, a file replaces the link, not what the link leads to.
  WriteFile(S + "new.sav", "new");
  EXPECT_EQ(Call("file_rename", {"new.sav", "moved.sav"}).Real(), 1);
  EXPECT_FALSE(fs::is_symlink(S + "moved.sav"));
  EXPECT_EQ(ReadFile(S + "moved.sav"), "new");
  EXPECT_EQ(ReadFile(S + "3unlocks.sav"), "unlocks");

  fs::create_directory_symlink(S + "real", S + "alias");
  Call("directory_destroy", {"alias"});
  EXPECT_FALSE(fs::exists(fs::symlink_status(S + "alias")));
  EXPECT_EQ(ReadFile(S + "real/inside.txt"), "inside");
  // A name through a linked folder names what is in the folder.
  EXPECT_EQ(Call("file_delete", {"alias2/inside.txt"}).Real(), 0);
  fs::create_directory_symlink(S + "real", S + "alias2");
  EXPECT_EQ(Call("file_delete", {"alias2/inside.txt"}).Real(), 1);
  EXPECT_FALSE(fs::exists(S + "real/inside.txt"));

  // A link leading out of the area is still refused, and what it leads to stays.
  WriteFile(root + "/outside/victim.sav", "victim");
  fs::create_symlink(root + "/outside/victim.sav", S + "out.sav");
  OutputConsole().StartCapture();
  EXPECT_EQ(Call("file_delete", {"out.sav"}).Real(), 0);
  EXPECT_EQ(Call("file_delete", {(root + "/outside/victim.sav").c_str()}).Real(), 0);
  OutputConsole().TakeCapture();
  EXPECT_EQ(ReadFile(root + "/outside/victim.sav"), "victim");
}

TEST_F(FileSystem, FileNameTexts) {
  WriteFile(S + "here.sav", "");
  struct Case {
    const char* builtin;
    std::vector<ScriptValue> args;
    std::string expected;
  };
  const std::string saveDir = S.substr(0, S.size() - 1);
  const Case cases[] = {
      {"filename_name", {"dir\\sub/file.txt"}, "file.txt"},
      {"filename_name", {"dir\\"}, ""},
      {"filename_name", {"plain"}, "plain"},
      {"filename_ext", {"a/b.c/file.tar.gz"}, ".gz"},
      {"filename_ext", {"noext"}, ""},
      {"filename_drive", {"C:\\games\\x"}, "C:"},
      {"filename_drive", {"/home/x"}, ""},
      {"filename_dir", {"dir/sub\\file.txt"}, "dir/sub"},
      {"filename_dir", {"here.sav"}, saveDir},
      {"filename_dir", {"nowhere.sav"}, ""},
      {"filename_path", {"dir/sub\\file.txt"}, "dir/sub\\"},
      {"filename_path", {"here.sav"}, S},
      {"filename_path", {""}, ""},
      {"filename_change_ext", {"save.txt", ".ini"}, "save.ini"},
      {"filename_change_ext", {"save", "ini"}, "save.ini"},
      {"filename_change_ext", {"save", ".ini"}, "save.ini"},
      {"filename_change_ext", {"save.txt", ""}, "save"},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.builtin, c.args).Str(), c.expected) << c.builtin;
}

TEST_F(FileSystem, CommandLineAndEnvironment) {
  const char* words[] = {"stonewake", "-game", "my data.win"};
  Params_Set(3, words);
  EXPECT_EQ(Call("parameter_count").Real(), 3);
  EXPECT_EQ(Call("parameter_string", {2}).Str(), "my data.win");
  EXPECT_EQ(Call("parameter_string", {0}).Str(), "stonewake");
  EXPECT_EQ(Call("parameter_string", {-1}).Str(), "");
  EXPECT_EQ(Call("parameter_string", {3}).Str(), "");
  char* copy = nullptr;
  Params_Get(&copy, 1);
  EXPECT_STREQ(copy, "-game");
  MemoryManager_Free(copy);
  Params_Get(&copy, 9);
  EXPECT_EQ(copy, nullptr);
  Params_Set(0, nullptr);

  EnvOverride var("SW_FILES_TEST_VAR", "value 1");
  EXPECT_EQ(Call("environment_get_variable", {"SW_FILES_TEST_VAR"}).Str(), "value 1");
  EXPECT_EQ(Call("environment_get_variable", {"SW_FILES_TEST_UNSET"}).Str(), "");
}
