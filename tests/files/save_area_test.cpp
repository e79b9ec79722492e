#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/fs.h"
#include "runtime/core/memory/memory.h"
#include "tests/files/files_fixture.h"
#include "tests/support/meter_refusal.h"

namespace {
// Placeholders in the table: {S} save folder (with '/'), {B} bundle folder (with '/'),
// {C} current directory (no '/'), {R} the temporary root.
std::string Expand(const std::string& t, const FileAreas* f, const std::string& root,
                   const std::string& S, const std::string& B, const std::string& C) {
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '{' && i + 2 < t.size() && t[i + 2] == '}') {
      char k = t[i + 1];
      out += k == 'S' ? S : k == 'B' ? B : k == 'C' ? C : root;
      i += 2;
    } else {
      out += t[i];
    }
  }
  return out;
}

const char kRefused[] = "Error! not allowing file operation with filename '";

struct ResolveCase {
  const char* name;        // name given by game code
  const char* saveOut;     // expected save-area path; "" = refused
  const char* bundleOut;   // expected bundle-area path; "" = refused
  const char* refusedAs;   // the path the save resolver's refusal names, or null for no message
};

// The three areas and the current directory are separate temporary folders; the working
// directory is the bundle folder, as when the game is started on a data file elsewhere.
const ResolveCase kCases[] = {
    {"a.ini", "{S}a.ini", "{B}a.ini", nullptr},
    {"dir/f.txt", "{S}dir/f.txt", "{B}dir/f.txt", nullptr},
    {"dir\\f.txt", "{S}dir/f.txt", "{B}dir/f.txt", nullptr},
    {"./dir/./f.txt", "{S}dir/f.txt", "{B}dir/f.txt", nullptr},
    {"dir/../f.txt", "{S}f.txt", "{B}f.txt", nullptr},
    // names spelled with the working directory or the current directory
    {"{B}f.txt", "{S}f.txt", "{B}f.txt", nullptr},
    {"{B}sub/f.txt", "{S}sub/f.txt", "{B}sub/f.txt", nullptr},
    {"{C}/x/y.txt", "{S}x/y.txt", "{B}x/y.txt", nullptr},
    {"{S}k.ini", "{S}k.ini", "", nullptr},
    {"{S}sub/../k.ini", "{S}k.ini", "", nullptr},
    // ".." out of every area
    {"../escape.txt", "", "", "{R}/xdg/escape.txt"},
    {"../../../../../../../../etc/passwd", "", "", "/etc/passwd"},
    {"{S}../other/f", "", "", "{R}/xdg/other/f"},
    {"{B}../f.txt", "", "", "{R}/f.txt"},
    // absolute paths elsewhere, and folders that only share a prefix of text with an area
    {"/etc/passwd", "", "", "/etc/passwd"},
    {"{R}/other/f", "", "", "{R}/other/f"},
    {"{C}X/f", "", "", "{R}/cwdX/f"},
    {"{R}/bundleX/f", "", "", "{R}/bundleX/f"},
    {"{R}/xdg/TestGameX/f", "", "", "{R}/xdg/TestGameX/f"},
};
}  // namespace

TEST_F(FileAreas, ResolverTable) {
  for (const ResolveCase& c : kCases) {
    std::string name = Expand(c.name, this, root, S, B, C);
    SCOPED_TRACE(name);
    int rc = 99;
    OutputConsole().StartCapture();
    EXPECT_EQ(SaveOut(name.c_str(), &rc), Expand(c.saveOut, this, root, S, B, C));
    EXPECT_EQ(rc, 0);
    std::string said = OutputConsole().TakeCapture();
    if (c.refusedAs)
      EXPECT_EQ(said, kRefused + Expand(c.refusedAs, this, root, S, B, C) + "'.\n");
    else
      EXPECT_EQ(said, "");
    OutputConsole().StartCapture();
    EXPECT_EQ(BundleOut(name.c_str(), &rc), Expand(c.bundleOut, this, root, S, B, C));
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(OutputConsole().TakeCapture(), "") << "the bundle resolver refuses silently";
  }
}

// The working directory names the game's folder in whatever form the game's path gave it: relative
// to the folder the runner started in (below it, or above it with ".."), through a symbolic link
// to the game's folder, or absolute with the runner started in a folder above the game's or in
// the root. A name made of it and a file's name is that file: at the top of the save area for the
// save resolver, of the game's folder for the bundle resolver; a name that climbs out of it stays
// inside the areas or is refused, and a relative name that is none of it resolves as it always has.
TEST_F(FileAreas, TheWorkingDirectoryNamesTheGameFolderInEveryForm) {
  fs::create_directory_symlink(B, root + "/link");
  const struct {
    std::string startIn, working;
  } forms[] = {
      {root, "bundle/"}, {root, "./bundle/"}, {C, "../bundle/"}, {root, "link/"},
      {root, B},         {"/", B},            {C, B},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.working + " from " + form.startIn);
    fs::current_path(form.startIn);
    LoadSave_SetWorkingDirectory(form.working.c_str());
    const std::string& W = form.working;
    EXPECT_EQ(SaveOut((W + "f.txt").c_str()), S + "f.txt");
    EXPECT_EQ(BundleOut((W + "f.txt").c_str()), B + "f.txt");
    EXPECT_EQ(SaveOut((W + "sub/g.txt").c_str()), S + "sub/g.txt");
    EXPECT_EQ(BundleOut((W + "sub\\g.txt").c_str()), B + "sub/g.txt");
    EXPECT_EQ(SaveOut("other/f.txt"), S + "other/f.txt");
    for (const std::string& out : {SaveOut((W + "../../../../../../../../etc/passwd").c_str()),
                                   BundleOut((W + "../../../../../../../../etc/passwd").c_str()),
                                   SaveOut((W + "../escape.txt").c_str()), BundleOut((W + "../escape.txt").c_str())}) {
      EXPECT_TRUE(out.empty() || out.rfind(S, 0) == 0 || out.rfind(B, 0) == 0) << out;
    }
  }
}

// The game's folder may lie inside its save folder, or be it: a name made of the working directory
// and a file's name is still that file at the top of the save area, the one the bare name names,
// for the file and for the entry (what a delete or a rename acts on), while the bundle resolver
// reads it from the game's folder; a name of the save folder outside the working directory, and a
// climb out of the working directory into the save folder, stay where they are, and nothing climbs
// out of the areas.
TEST_F(FileAreas, TheWorkingDirectoryInsideTheSaveFolderNamesTheBareNamesFiles) {
  const std::string inside = S + "sub/";
  fs::create_directories(inside);
  const struct {
    std::string game, startIn, working;
  } forms[] = {
      {inside, C, inside}, {inside, S, "sub/"}, {inside, S, "./sub/"}, {inside, inside, "../sub/"},
      {inside, "/", inside}, {S, C, S}, {S, S, "./"},
  };
  const auto entryOut = [](const std::string& name) {
    char out[2048];
    return LoadSave_ResolveSaveEntry(out, sizeof out, name.c_str()) == 0 ? std::string(out) : std::string("?");
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.working + " from " + form.startIn);
    fs::current_path(form.startIn);
    LoadSave_SetBundleDirectory(form.game.c_str());
    LoadSave_SetWorkingDirectory(form.working.c_str());
    const std::string& W = form.working;
    for (const char* file : {"f.txt", "dir/g.txt"}) {
      SCOPED_TRACE(file);
      EXPECT_EQ(SaveOut((W + file).c_str()), S + file);
      EXPECT_EQ(SaveOut(file), S + file);
      EXPECT_EQ(entryOut(W + file), S + file);
      EXPECT_EQ(entryOut(file), S + file);
      EXPECT_EQ(BundleOut((W + file).c_str()), form.game + file);
    }
    EXPECT_EQ(SaveOut((W + "dir").c_str()), S + "dir");
    if (form.game != S) {
      EXPECT_EQ(SaveOut((S + "other/f.txt").c_str()), S + "other/f.txt");
      const std::string up = SaveOut((W + "../up.txt").c_str());  // relative forms climb from the save folder
      EXPECT_TRUE(up.empty() || up == S + "up.txt") << up;
    }
    for (const std::string& out : {SaveOut((W + "../../../../../../../../etc/passwd").c_str()),
                                   BundleOut((W + "../../../../../../../../etc/passwd").c_str()),
                                   SaveOut((W + "../../escape.txt").c_str()), BundleOut((W + "../../escape.txt").c_str())}) {
      EXPECT_TRUE(out.empty() || out.rfind(S, 0) == 0) << out;
    }
  }
}

TEST_F(FileAreas, NullEmptyAndTooLongNames) {
  for (const char* name : {static_cast<const char*>(nullptr), ""}) {
    int rc = 0;
    EXPECT_EQ(SaveOut(name, &rc), "");
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(BundleOut(name, &rc), "");
    EXPECT_EQ(rc, -1);
  }
  // A full path that does not fit the caller's buffer is refused, never cut or overrun.
  char small[16];
  memset(small, 'x', sizeof small);
  EXPECT_EQ(LoadSave_ResolveSavePath(small, sizeof small, "a.ini"), -1);
  EXPECT_EQ(small[0], 0);
  EXPECT_EQ(LoadSave_ResolveBundlePath(small, sizeof small, "a.ini"), -1);
  EXPECT_EQ(small[0], 0);
}

// Started from a folder above the save area (the home folder, or "/"), a relative name still
// lands directly in the save area instead of one copy of the home path deeper.
TEST_F(FileAreas, CurrentDirectoryAboveTheSaveArea) {
  for (std::string cwd : {root, std::string("/")}) {
    SCOPED_TRACE(cwd);
    fs::current_path(cwd);
    EXPECT_EQ(SaveOut("a.ini"), S + "a.ini");
    EXPECT_EQ(SaveOut((S + "a.ini").c_str()), S + "a.ini");
  }
  // Names under the current directory are mapped into the save area, not refused.
  fs::current_path(root);
  EXPECT_EQ(SaveOut((root + "/cwd/z.txt").c_str()), S + "cwd/z.txt");
}

TEST_F(FileAreas, MissingSaveFolderStillResolvesInsideIt) {
  fs::remove_all(S);
  EXPECT_EQ(SaveOut("sub/a.ini"), S + "sub/a.ini");
  EXPECT_EQ(SaveOut("../../x"), "");
}

TEST_F(FileAreas, SaveFolderForGameNames) {
  EXPECT_EQ(LoadSave_ComputeSaveDirectory("Game"), root + "/xdg/Game/");
  // No name: a fixed folder, never the empty text (which would admit every path).
  EXPECT_EQ(LoadSave_ComputeSaveDirectory(""), root + "/xdg/" + kSaveAreaFallbackName + "/");
  EXPECT_EQ(LoadSave_ComputeSaveDirectory(nullptr), root + "/xdg/" + kSaveAreaFallbackName + "/");
  EXPECT_EQ(LoadSave_ComputeSaveDirectory(".."), root + "/xdg/" + kSaveAreaFallbackName + "/");
  // A name from the data file cannot climb out of the data folder.
  EXPECT_EQ(LoadSave_ComputeSaveDirectory("../evil"), root + "/xdg/.._evil/");
  EXPECT_EQ(LoadSave_ComputeSaveDirectory("a\\b"), root + "/xdg/a_b/");
  // XDG_DATA_HOME unset or relative: the home folder's .local/share.
  setenv("XDG_DATA_HOME", "relative/path", 1);
  EXPECT_EQ(LoadSave_ComputeSaveDirectory("Game"), root + "/home/.local/share/Game/");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(LoadSave_ComputeSaveDirectory("Game"), root + "/home/.local/share/Game/");

  // The fallback folder is a real sandbox: outside paths stay refused.
  LoadSave_SetSaveDirectory(LoadSave_ComputeSaveDirectory("").c_str());
  EXPECT_EQ(SaveOut("/etc/passwd"), "");
  EXPECT_EQ(SaveOut("p.ini"), root + "/home/.local/share/" + kSaveAreaFallbackName + "/p.ini");
}

TEST_F(FileAreas, AllowLists) {
  fs::create_directories(root + "/allowed/deep");
  fs::create_directories(root + "/other");
  PathList_Add(&g_SavePathList, (root + "/allowed").c_str(), 1);
  PathList_Add(&g_SavePathList, (root + "/other/chosen.sav").c_str(), 0);
  PathList_Add(&g_BundlePathList, (root + "/other/picked.png").c_str(), 0);

  struct {
    std::string name, save, bundle;
  } cases[] = {
      {root + "/allowed/f.txt", root + "/allowed/f.txt", ""},
      {root + "/allowed/deep/g", root + "/allowed/deep/g", ""},
      {root + "/allowed", root + "/allowed", ""},
      {root + "/allowedX/f.txt", "", ""},            // separator boundary
      {root + "/ALLOWED/f.txt", "", ""},             // case-sensitive
      {root + "/allowed/../secret", "", ""},         // ".." leaves the entry
      {root + "/other/chosen.sav", root + "/other/chosen.sav", ""},
      {root + "/other/CHOSEN.SAV", "", ""},
      {root + "/other/chosen.sav/x", "", ""},
      {root + "/other/chosen.sa", "", ""},
      {root + "/other/picked.png", "", root + "/other/picked.png"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    OutputConsole().StartCapture();
    EXPECT_EQ(SaveOut(c.name.c_str()), c.save);
    std::string said = OutputConsole().TakeCapture();
    EXPECT_EQ(said.empty(), !c.save.empty()) << said;  // admitted silently, refused loudly
    EXPECT_EQ(BundleOut(c.name.c_str()), c.bundle);
  }

  EXPECT_TRUE(PathList_MatchPrefix(g_SavePathList, (root + "/allowed/x").c_str()));
  EXPECT_FALSE(PathList_MatchPrefix(g_SavePathList, (root + "/other/chosen.sav").c_str()));
  EXPECT_TRUE(PathList_Match(g_SavePathList, (root + "\\other\\chosen.sav").c_str()));
  // Without memory for an entry, or its copy of the path, the list is as it was.
  for (uint64_t k : {1, 2}) {
    const PathList* head = g_SavePathList;
    MeterRefusal refusing(k, false);
    EXPECT_EQ(PathList_Add(&g_SavePathList, (root + "/refused").c_str(), 1), nullptr) << k;
    EXPECT_EQ(g_SavePathList, head) << k;
  }

  // An allowed path under the current directory is still redirected, with the warning.
  PathList_Add(&g_SavePathList, (C + "/mine.txt").c_str(), 0);
  OutputConsole().StartCapture();
  EXPECT_EQ(SaveOut((C + "/mine.txt").c_str()), S + "mine.txt");
  EXPECT_EQ(OutputConsole().TakeCapture(),
            "Warning! Save location - redirected to: '" + S + "mine.txt'\n");
}

TEST_F(FileAreas, UnrestrictedAccessTakesAnyPath) {
  LoadSave_SetUnrestricted(true);
  EXPECT_EQ(SaveOut("/etc/hosts"), "/etc/hosts");
  EXPECT_EQ(BundleOut("/etc/hosts"), "/etc/hosts");
  EXPECT_EQ(OutputConsole().TakeCapture(), "");
}

TEST_F(FileAreas, SymbolicLinksCannotLeadOut) {
  fs::create_directories(root + "/outside");
  fs::create_directories(S + "real");
  fs::create_directories(root + "/allowed");
  fs::create_directory_symlink(root + "/outside", S + "link");
  fs::create_directory_symlink(S + "real", S + "inlink");
  fs::create_symlink(root + "/outside/new.txt", S + "dangling");
  fs::create_symlink("/etc/passwd", S + "passwd");
  fs::create_directory_symlink(root + "/outside", B + "blink");
  fs::create_directory_symlink(root + "/outside", root + "/allowed/alink");
  PathList_Add(&g_SavePathList, (root + "/allowed").c_str(), 1);

  EXPECT_EQ(SaveOut("link/f.txt"), "");
  EXPECT_EQ(SaveOut("link"), "");
  EXPECT_EQ(SaveOut("dangling"), "");
  EXPECT_EQ(SaveOut("passwd"), "");
  EXPECT_EQ(SaveOut((root + "/allowed/alink/f").c_str()), "");
  EXPECT_EQ(BundleOut("blink/f.txt"), "");
  EXPECT_EQ(BundleOut((B + "blink/f.txt").c_str()), "");
  // A link that stays inside the area resolves to where it points.
  EXPECT_EQ(SaveOut("inlink/f.txt"), S + "real/f.txt");
  std::string said = OutputConsole().TakeCapture();
  EXPECT_NE(said.find(kRefused + S + "link/f.txt'.\n"), std::string::npos) << said;
  EXPECT_FALSE(LoadSave_WriteSaveFile("dangling", "x", 1));
  EXPECT_FALSE(fs::exists(root + "/outside/new.txt"));

  // As entries, the links inside the area are themselves (they may lead anywhere or nowhere);
  // a name through a link out is still refused, and a link on the way inside is resolved.
  auto entry = [](const char* name) {
    char out[4096];
    return LoadSave_ResolveSaveEntry(out, sizeof out, name) == 0 ? std::string(out) : std::string("?");
  };
  EXPECT_EQ(entry("passwd"), S + "passwd");
  EXPECT_EQ(entry("dangling"), S + "dangling");
  EXPECT_EQ(entry("link"), S + "link");
  EXPECT_EQ(entry("link/f.txt"), "");
  EXPECT_EQ(entry("inlink/f.txt"), S + "real/f.txt");
  EXPECT_EQ(entry((root + "/allowed/alink").c_str()), root + "/allowed/alink");
  EXPECT_EQ(entry((root + "/allowed/alink/f").c_str()), "");
  OutputConsole().TakeCapture();
}

TEST_F(FileAreas, WholeFileReadsAndExistence) {
  WriteFile(S + "s.txt", "save");
  WriteFile(B + "b.txt", std::string("bun\0dle", 7));
  WriteFile(S + "empty", "");
  fs::create_directories(S + "folder");

  int32_t size = 1234;
  EXPECT_EQ(LoadSave_ReadSaveFile("missing", &size, 0), nullptr);
  EXPECT_EQ(size, 1234);
  uint8_t* d = LoadSave_ReadSaveFile("empty", &size, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(d[0], 0);
  MemoryManager_Free(d);
  d = LoadSave_ReadBundleFile("b.txt", &size);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(d), size_t(size)), std::string("bun\0dle", 7));
  EXPECT_EQ(d[size], 0);
  MemoryManager_Free(d);
  EXPECT_EQ(LoadSave_ReadSaveFile("folder", &size, 0), nullptr);

  EXPECT_TRUE(LoadSave_SaveFileExists("s.txt"));
  EXPECT_FALSE(LoadSave_SaveFileExists("b.txt"));
  EXPECT_TRUE(LoadSave_FileExists("b.txt"));
  EXPECT_FALSE(LoadSave_FileExists("s.txt"));
  EXPECT_FALSE(LoadSave_SaveFileExists("folder"));
  EXPECT_TRUE(LoadSave_PathExists((S + "s.txt").c_str()));
  EXPECT_FALSE(LoadSave_PathExists((S + "nope").c_str()));

  struct Got {
    std::string data;
    int32_t size = -1;
    bool called = false;
  } got;
  auto cb = [](uint8_t* data, int32_t n, void* user) {
    Got* g = static_cast<Got*>(user);
    g->called = true;
    g->size = n;
    if (data) g->data.assign(reinterpret_cast<char*>(data), size_t(n));
    MemoryManager_Free(data);
  };
  EXPECT_FALSE(LoadSave_ReadBundleFileAsync(nullptr, cb, &got));
  EXPECT_FALSE(LoadSave_ReadBundleFileAsync("b.txt", nullptr, &got));
  ASSERT_TRUE(LoadSave_ReadBundleFileAsync("b.txt", cb, &got));
  EXPECT_TRUE(got.called);
  EXPECT_EQ(got.size, 7);
  got = Got();
  ASSERT_TRUE(LoadSave_ReadBundleFileAsync("none.txt", cb, &got));
  EXPECT_TRUE(got.called);
  EXPECT_EQ(got.size, 0);

  // With a job queue the read waits for the worker; a queue that refuses gives false.
  static std::vector<std::pair<void (*)(void*), void*>> queued;
  LoadSave_SetJobQueue([](void (*run)(void*), void* data) {
    queued.emplace_back(run, data);
    return true;
  });
  got = Got();
  ASSERT_TRUE(LoadSave_ReadBundleFileAsync("b.txt", cb, &got));
  EXPECT_FALSE(got.called);
  ASSERT_EQ(queued.size(), 1u);
  queued[0].first(queued[0].second);
  EXPECT_EQ(got.data, std::string("bun\0dle", 7));
  queued.clear();
  LoadSave_SetJobQueue([](void (*)(void*), void*) { return false; });
  got = Got();
  EXPECT_FALSE(LoadSave_ReadBundleFileAsync("b.txt", cb, &got));
  EXPECT_FALSE(got.called);
}

TEST_F(FileAreas, WriteReplacesWholeOrKeepsTheOldFile) {
  ASSERT_TRUE(LoadSave_WriteSaveFile("deep/er/p.ini", "new", 3));
  EXPECT_EQ(ReadFile(S + "deep/er/p.ini"), "new");
  EXPECT_EQ(Entries(S + "deep/er"), std::vector<std::string>{"p.ini"});  // no scratch file left
  ASSERT_TRUE(LoadSave_WriteSaveFile("deep/er/p.ini", "", 0));
  EXPECT_EQ(ReadFile(S + "deep/er/p.ini"), "");

  // A write that cannot complete reports failure and leaves the previous file as it was: here
  // the file-size limit stops the bytes after the fourth (as root, permissions would not).
  WriteFile(S + "keep.ini", "old profile");
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  small.rlim_cur = 4;
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  OutputConsole().StartCapture();
  bool written = LoadSave_WriteSaveFile("keep.ini", "new profile", 11);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadFile(S + "keep.ini"), "old profile");
  EXPECT_NE(OutputConsole().TakeCapture().find("Error! failed to write file"), std::string::npos);
  EXPECT_EQ(Entries(S), (std::vector<std::string>{"deep", "keep.ini"}));

  EXPECT_FALSE(LoadSave_WriteSaveFile("/etc/stonewake_test", "x", 1));
  EXPECT_FALSE(LoadSave_WriteSaveFile("../outside.txt", "x", 1));
  EXPECT_FALSE(fs::exists(root + "/xdg/outside.txt"));

  EXPECT_TRUE(LoadSave_DeleteSaveFile("keep.ini"));
  EXPECT_FALSE(fs::exists(S + "keep.ini"));
  EXPECT_FALSE(LoadSave_DeleteSaveFile("keep.ini"));
}

namespace {
// Entries that lie where a save's scratch file used to be named ("<name>.tmp"): the save writes
// the new file whole and touches none of them, and what a link there points at stays as it was.
TEST_F(FileAreas, SaveNeverTouchesAnEntryNamedLikeItsScratchFile) {
  fs::create_directories(root + "/outside");
  WriteFile(root + "/outside/victim", "outside data");
  struct Case {
    const char* what;
    std::function<void(const std::string& tmp)> make;
  };
  const Case cases[] = {
      {"the game's own file", [&](const std::string& tmp) { WriteFile(tmp, "game data"); }},
      {"a link to a file outside", [&](const std::string& tmp) { fs::create_symlink(root + "/outside/victim", tmp); }},
      {"a dangling link to outside", [&](const std::string& tmp) { fs::create_symlink(root + "/outside/new", tmp); }},
      {"a link to a folder outside", [&](const std::string& tmp) { fs::create_directory_symlink(root + "/outside", tmp); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string tmp = S + "game.sav.tmp";
    c.make(tmp);
    const bool link = fs::is_symlink(tmp);
    const std::string before = link ? fs::read_symlink(tmp).string() : ReadFile(tmp);
    ASSERT_TRUE(LoadSave_WriteSaveFile("game.sav", "saved", 5));
    EXPECT_FALSE(fs::is_symlink(S + "game.sav"));
    EXPECT_EQ(ReadFile(S + "game.sav"), "saved");
    ASSERT_EQ(fs::is_symlink(tmp), link);
    EXPECT_EQ(link ? fs::read_symlink(tmp).string() : ReadFile(tmp), before);
    EXPECT_EQ(Entries(root + "/outside"), std::vector<std::string>{"victim"});
    EXPECT_EQ(ReadFile(root + "/outside/victim"), "outside data");
    EXPECT_EQ(Entries(S), (std::vector<std::string>{"game.sav", "game.sav.tmp"}));
    fs::remove(tmp);
    fs::remove(S + "game.sav");
  }
}
}  // namespace

// The calls that act on a resolved path, given a path whose folder is a link out of the area (a
// folder swapped for a link after the check): each fails, and nothing outside changes, in the
// kernel's one-call walk and in the folder-by-folder one alike.
TEST_F(FileAreas, CallsThroughFolderHandlesRefuseALinkOnTheWay) {
  const std::string out = root + "/outside/";
  WriteFile(out + "victim", "outside");
  fs::create_directories(out + "sub");
  fs::create_directory_symlink(out, S + "swapped");
  const std::string via = S + "swapped/";
  const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
      {"remove", [&] { return plat::Fs_RemoveFileNoLinks((via + "victim").c_str()) == 0; }},
      {"rename from", [&] { return plat::Fs_RenameNoLinks((via + "victim").c_str(), (S + "got").c_str()) == 0; }},
      {"rename to", [&] { return plat::Fs_RenameNoLinks((S + "mine").c_str(), (via + "victim").c_str()) == 0; }},
      {"make folders", [&] { return plat::Fs_MakeDirectoriesNoLinks((via + "made/deeper").c_str()) == 0; }},
      {"remove tree", [&] { return plat::Fs_RemoveTreeNoLinks((via + "sub").c_str()); }},
      {"read", [&] {
         FILE* f = plat::Fs_OpenReadNoLinks((via + "victim").c_str());
         if (f) fclose(f);
         return f != nullptr;
       }},
      {"kind", [&] { return plat::Fs_KindNoLinks((via + "victim").c_str()) != plat::FsKind::None; }},
      {"list", [&] {
         std::vector<plat::FsEntry> entries;
         return plat::Fs_FindMatchesNoLinks(via.c_str(), "*", entries);
       }},
      {"write", [&] {
         plat::AtomicFileWriter w;
         return w.BeginNoLinks((via + "victim").c_str(), nullptr) && w.Write("in", 2, nullptr) && w.Commit(nullptr);
       }},
      // The last component itself: a link there is read or listed as nothing.
      {"read the link", [&] { return plat::Fs_OpenReadNoLinks((S + "swapped").c_str()) != nullptr; }},
      {"list the link", [&] {
         std::vector<plat::FsEntry> entries;
         return plat::Fs_FindMatchesNoLinks((S + "swapped").c_str(), "*", entries);
       }},
  };
  for (bool folderByFolder : {false, true}) {
    plat::Fs_SetComponentWalkForTests(folderByFolder);
    for (const auto& [what, call] : calls) {
      WriteFile(S + "mine", "mine");
      EXPECT_FALSE(call()) << what << (folderByFolder ? " (folder by folder)" : "");
      EXPECT_EQ(ReadFile(out + "victim"), "outside") << what;
      EXPECT_TRUE(fs::is_directory(out + "sub")) << what;
      EXPECT_FALSE(fs::exists(out + "made")) << what;
      EXPECT_EQ(Entries(out), (std::vector<std::string>{"sub", "victim"})) << what;
    }
  }
  plat::Fs_SetComponentWalkForTests(false);
  // Through the real folder the same calls act, and a link named last is removed itself.
  fs::create_directories(S + "real/sub");
  WriteFile(S + "real/victim", "in");
  EXPECT_EQ(plat::Fs_RemoveFileNoLinks((S + "real/victim").c_str()), 0);
  EXPECT_TRUE(plat::Fs_RemoveTreeNoLinks((S + "real/sub").c_str()));
  EXPECT_EQ(plat::Fs_MakeDirectoriesNoLinks((S + "real/a/b").c_str()), 0);
  EXPECT_TRUE(fs::is_directory(S + "real/a/b"));
  EXPECT_EQ(plat::Fs_RemoveFileNoLinks((S + "swapped").c_str()), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(S + "swapped")));
  EXPECT_EQ(ReadFile(out + "victim"), "outside");
  // A relative path or one with a ".." segment is refused outright.
  EXPECT_EQ(plat::Fs_RemoveFileNoLinks("real/a"), EINVAL);
  EXPECT_EQ(plat::Fs_RemoveFileNoLinks((S + "real/a/../a").c_str()), EINVAL);
}

// The open of a regular file by any fopen mode: each mode reads, writes, empties or appends as
// fopen's does, and what is no regular file (a FIFO nobody opens the other end of, a folder, a
// device) is refused at once, in every mode, before anything is written or emptied.
TEST_F(FileAreas, AnOpenByAnyModeTakesARegularFileOnly) {
  const std::string file = S + "moded.txt";
  const auto contents = [&] {
    FILE* f = plat::Fs_OpenReadFile(file.c_str());
    std::string text;
    for (int c; f && (c = fgetc(f)) != EOF;) text += char(c);
    if (f) fclose(f);
    return text;
  };
  const struct {
    const char* mode;
    const char* writes;  // written at once after the open
    const char* after;   // the file after the writes, from "old"
  } kModes[] = {
      {"rb", "", "old"}, {"r+b", "N", "Nld"}, {"w", "new", "new"}, {"wb", "", ""}, {"w+b", "n", "n"},
      {"a", "+", "old+"}, {"a+", "+", "old+"}, {"ab", "+", "old+"},
  };
  for (const auto& m : kModes) {
    SCOPED_TRACE(m.mode);
    WriteFile(file, "old");
    FILE* f = plat::Fs_OpenRegularFile(file.c_str(), m.mode);
    ASSERT_NE(f, nullptr) << strerror(errno);
    if (*m.writes) {
      EXPECT_GE(fputs(m.writes, f), 0);
    }
    fclose(f);
    EXPECT_EQ(contents(), m.after);
  }
  EXPECT_EQ(plat::Fs_OpenRegularFile((S + "absent.txt").c_str(), "r"), nullptr);
  FILE* created = plat::Fs_OpenRegularFile((S + "made.txt").c_str(), "wx");
  ASSERT_NE(created, nullptr);
  fclose(created);
  EXPECT_EQ(plat::Fs_OpenRegularFile((S + "made.txt").c_str(), "wx"), nullptr);
  EXPECT_EQ(errno, EEXIST);

  ASSERT_EQ(mkfifo((S + "fifo").c_str(), 0600), 0);
  fs::create_directory(S + "folder");
  for (const std::string& path : {S + "fifo", S + "folder", std::string("/dev/zero"), std::string("/dev/null")})
    for (const char* mode : {"r", "rb", "r+b", "w", "wb", "w+b", "a", "a+"}) {
      SCOPED_TRACE(path + " " + mode);
      errno = 0;
      EXPECT_EQ(plat::Fs_OpenRegularFile(path.c_str(), mode), nullptr);
      EXPECT_NE(errno, 0);
    }
  EXPECT_EQ(plat::Fs_Kind((S + "fifo").c_str()), plat::FsKind::Other);  // left as it was
}
