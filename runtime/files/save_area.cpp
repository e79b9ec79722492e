#include "runtime/files/save_area.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/fs/fs.h"
#include "runtime/core/console.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/memory/memory.h"
#include "runtime/files/path_utils.h"

PathList* g_BundlePathList = nullptr;
PathList* g_SavePathList = nullptr;

namespace {
// The area folders: absolute, canonical (symbolic links resolved as far as the folder exists)
// and ending with '/'; empty when unset. Written on the main thread before file work starts.
std::string g_bundleDir;
// The working directory (the game's folder as its path was given) in the two forms a name made
// from it can take: absolute and normalised as written, and canonical as the other folders are
// (they differ when the path goes through a symbolic link). Both are made when it is set, against
// the current directory then (the folder the runner started in), so a relative working directory
// names one folder however the resolvers later make names absolute.
std::string g_workingDir;
std::string g_workingDirWritten;
// The bundle and working directories are the game's own folder: the next game of the process
// names its own (the start-up's registration sets them from that game's path).
const GameReset kNoGameFolder("the file sandbox's game folder and working directory", [] {
  g_bundleDir.clear();
  g_workingDir.clear();
  g_workingDirWritten.clear();
});
std::string g_saveDir;
bool g_unrestricted = false;
LoadSave_JobPush g_jobPush = nullptr;

std::string CurrentDirectory() {
  std::string c;
  if (!plat::Fs_GetCurrentDirectory(c) || c.empty() || c[0] != '/') c.assign(1, '/');
  return c;
}

// Resolves "." and ".." segments and repeated separators of an absolute path, keeping a
// trailing separator. ".." at the root stays at the root.
std::string Normalise(const std::string& abs) {
  bool trailing = abs.size() > 1 && abs.back() == '/';
  std::vector<std::string_view> parts;
  std::string_view s(abs);
  size_t i = 0;
  while (i < s.size()) {
    size_t j = s.find('/', i);
    if (j == std::string_view::npos) j = s.size();
    std::string_view seg = s.substr(i, j - i);
    if (seg.empty() || seg == ".") {
    } else if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(seg);
    }
    i = j + 1;
  }
  std::string out;
  for (auto p : parts) {
    out += '/';
    out.append(p.data(), p.size());
  }
  if (out.empty()) return "/";
  if (trailing) out += '/';
  return out;
}

std::string MakeAbsolute(const char* name, const std::string& base) {
  std::string n = Path_ToNative(name);
  if (n.empty() || n[0] != '/') n = base + "/" + n;
  return Normalise(n);
}

// True when path is the folder dir or lies below it (whole segments only); *rest receives the
// offset of the part below dir.
bool IsUnder(const std::string& path, const std::string& dir, size_t* rest) {
  std::string_view d(dir);
  while (d.size() > 1 && d.back() == '/') d.remove_suffix(1);
  if (d.empty() || path.empty()) return false;
  if (d == "/") {
    if (path[0] != '/') return false;
    *rest = 1;
    return true;
  }
  if (path.compare(0, d.size(), d) != 0) return false;
  if (path.size() == d.size()) {
    *rest = path.size();
    return true;
  }
  if (path[d.size()] != '/') return false;
  *rest = d.size() + 1;
  return true;
}

// The canonical form of an absolute, normalised path that may not exist yet: the longest
// existing prefix goes through realpath and the missing rest is appended (it cannot hold a
// link, since it does not exist). A dangling symbolic link on the way is refused: opening it
// for writing would create its target wherever it points.
bool Canonical(const std::string& abs, std::string& out) {
  std::string prefix = abs;
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  std::string tail;
  for (;;) {
    std::string real;
    if (plat::Fs_RealPath(prefix.c_str(), real)) {
      out = real;
      if (!tail.empty()) {
        if (out.back() != '/') out += '/';
        out += tail;
      }
      if (abs.size() > 1 && abs.back() == '/' && out.back() != '/') out += '/';
      return true;
    }
    if (plat::Fs_IsSymlink(prefix.c_str()) || prefix == "/") return false;
    size_t i = prefix.find_last_of('/');
    std::string comp = prefix.substr(i + 1);
    tail = tail.empty() ? comp : comp + "/" + tail;
    prefix = i == 0 ? std::string("/") : prefix.substr(0, i);
  }
}

// The place of the entry an absolute, normalised path names: its folder canonical (as Canonical
// has it), its last segment as written, so that a symbolic link there stands for the link and
// not for what it leads to. Removing or renaming an entry acts on that.
bool EntryPlace(const std::string& abs, std::string& out) {
  std::string path = abs;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t i = path.find_last_of('/');
  if (path.size() <= 1 || i == std::string::npos) return Canonical(abs, out);
  std::string folder;
  if (!Canonical(i == 0 ? std::string("/") : path.substr(0, i), folder)) return false;
  if (folder.back() != '/') folder += '/';
  out = folder + path.substr(i + 1);
  return true;
}

// How a resolver turns the path it admitted into the one it gives: the file the path leads to
// (every link resolved), or the entry it names.
enum class Resolved { Target, Entry };

bool Place(const std::string& abs, Resolved as, std::string& out) {
  return as == Resolved::Entry ? EntryPlace(abs, out) : Canonical(abs, out);
}

// A folder as the resolvers keep it: absolute, canonical as far as it exists, with '/'.
std::string FolderForm(const char* dir) {
  if (!dir || !*dir) return std::string();
  std::string abs = MakeAbsolute(dir, CurrentDirectory());
  std::string canon;
  if (!Canonical(abs, canon)) canon = abs;
  if (canon.back() != '/') canon += '/';
  return canon;
}

// True when the path lies in the working directory, in either of its forms; *rest receives the
// offset of the part below it.
bool IsUnderWorkingDirectory(const std::string& path, size_t* rest) {
  if (g_workingDir.empty()) return false;
  return IsUnder(path, g_workingDirWritten, rest) || IsUnder(path, g_workingDir, rest);
}

// True when the working directory, in either of its forms, is the folder or lies below it.
bool WorkingDirectoryLiesIn(const std::string& folder) {
  size_t rest;
  return !g_workingDir.empty() && (IsUnder(g_workingDirWritten, folder, &rest) || IsUnder(g_workingDir, folder, &rest));
}

// True when the path, with every link resolved (as an entry: every link on its way), still lies
// inside the folder.
bool StaysInside(const std::string& path, const std::string& folder, std::string& canon,
                 Resolved as = Resolved::Target) {
  std::string root;
  size_t rest;
  return Place(path, as, canon) && Canonical(folder, root) && IsUnder(canon, root, &rest);
}

bool EntryMatches(const PathList* e, const std::string& path) {
  size_t rest;
  if (e->prefix) return IsUnder(path, e->path, &rest);
  return path == e->path;
}

// True when an allow-list entry admits the path both as written and with every link resolved
// (as an entry: every link on its way, and the entry's own path taken the same way).
bool AllowedAfterLinks(const PathList* list, const std::string& path, std::string& canon,
                       Resolved as = Resolved::Target) {
  if (!Place(path, as, canon)) return false;
  for (const PathList* e = list; e;
       e = __atomic_load_n(&e->next, __ATOMIC_ACQUIRE)) {
    if (!EntryMatches(e, path)) continue;
    std::string entryCanon;
    if (!(e->prefix ? Canonical(e->path, entryCanon) : Place(e->path, as, entryCanon))) continue;
    size_t rest;
    if (e->prefix ? IsUnder(canon, entryCanon, &rest) : canon == entryCanon) return true;
  }
  return false;
}

std::string NormaliseForMatch(const char* path) {
  std::string p = Path_ToNative(path);
  if (!p.empty() && p[0] == '/') p = Normalise(p);
  return p;
}

bool MatchList(const PathList* list, const char* path, bool prefixOnly) {
  if (!path) return false;
  std::string p = NormaliseForMatch(path);
  for (const PathList* e = list; e;
       e = __atomic_load_n(&e->next, __ATOMIC_ACQUIRE)) {
    if (prefixOnly && !e->prefix) continue;
    if (EntryMatches(e, p)) return true;
  }
  return false;
}

// The current head of an allow-list (another thread may be prepending).
const PathList* Head(PathList* const& head) { return __atomic_load_n(&head, __ATOMIC_ACQUIRE); }

int Finish(char* out, int capacity, const std::string& path) {
  if (path.size() + 1 > size_t(capacity)) {
    out[0] = 0;
    return -1;
  }
  memcpy(out, path.c_str(), path.size() + 1);
  return 0;
}

bool BeginResolve(char* out, int capacity, const char* name) {
  if (!out || capacity <= 0) return false;
  out[0] = 0;
  return name && *name;
}
}  // namespace

// ---- allow-lists ------------------------------------------------------------------------------

const char* PathList_Add(PathList** head, const char* path, int32_t prefix) {
  if (!head || !path) return nullptr;
  std::string p = NormaliseForMatch(path);
  PathList* e = static_cast<PathList*>(MM_ALLOC(sizeof(PathList), true));
  char* copy = e ? MemoryManager_StrDup(p.c_str()) : nullptr;
  if (!copy) {
    MM_FREE(e);
    return nullptr;
  }
  e->path = copy;
  e->prefix = prefix;
  // Publish the entry whole before it becomes reachable; readers never see a half entry.
  PathList* old = __atomic_load_n(head, __ATOMIC_ACQUIRE);
  do {
    e->next = old;
  } while (!__atomic_compare_exchange_n(head, &old, e, true, __ATOMIC_RELEASE, __ATOMIC_ACQUIRE));
  return e->path;
}

bool PathList_Match(const PathList* list, const char* path) { return MatchList(list, path, false); }
bool PathList_MatchPrefix(const PathList* list, const char* path) {
  return MatchList(list, path, true);
}

// ---- area folders -----------------------------------------------------------------------------

std::string LoadSave_ComputeSaveDirectory(const char* gameName) {
  std::string name = gameName ? gameName : "";
  for (char& c : name)
    if (c == '/' || c == '\\') c = '_';
  if (name.empty() || name == "." || name == "..") name = kSaveAreaFallbackName;
  std::string base;
  const char* xdg = plat::Fs_GetEnv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    std::string home = plat::Fs_HomeDirectory();
    if (home.empty() || home[0] != '/') return std::string();
    base = home + "/.local/share";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base != "/") base += '/';
  return base + name + "/";
}

void LoadSave_SetBundleDirectory(const char* dir) { g_bundleDir = FolderForm(dir); }
void LoadSave_SetWorkingDirectory(const char* dir) {
  g_workingDir = FolderForm(dir);
  g_workingDirWritten.clear();
  if (g_workingDir.empty()) return;
  g_workingDirWritten = MakeAbsolute(dir, CurrentDirectory());
  if (g_workingDirWritten.back() != '/') g_workingDirWritten += '/';
}
void LoadSave_SetSaveDirectory(const char* dir) { g_saveDir = FolderForm(dir); }
void LoadSave_SetUnrestricted(bool on) { g_unrestricted = on; }
const char* LoadSave_GetBundleDirectory() { return g_bundleDir.c_str(); }
const char* LoadSave_GetWorkingDirectory() { return g_workingDir.c_str(); }
const char* LoadSave_GetSaveDirectory() { return g_saveDir.c_str(); }

void LoadSave_Reset() {
  for (PathList** head : {&g_BundlePathList, &g_SavePathList}) {
    PathList* e = *head;
    *head = nullptr;
    while (e) {
      PathList* next = e->next;
      MemoryManager_Free(e->path);
      MemoryManager_Free(e);
      e = next;
    }
  }
  g_bundleDir.clear();
  g_workingDir.clear();
  g_workingDirWritten.clear();
  g_saveDir.clear();
  g_unrestricted = false;
  g_jobPush = nullptr;
}

// ---- resolvers --------------------------------------------------------------------------------

namespace {
int ResolveSave(char* out, int capacity, const char* name, Resolved as) {
  if (!BeginResolve(out, capacity, name)) return -1;
  const std::string& S = g_saveDir;
  std::string C = CurrentDirectory();
  // A relative name is taken inside the save folder when it exists, else against the current
  // directory (which the rules below then map into the save folder). No chdir: job threads
  // resolve too.
  bool saveExists = !S.empty() && plat::Fs_Kind(S.c_str()) == plat::FsKind::Directory;
  std::string F = MakeAbsolute(name, saveExists ? S : C);
  bool allowed = PathList_Match(Head(g_SavePathList), F.c_str());
  if (g_unrestricted) return Finish(out, capacity, F);

  std::string result;
  bool inArea = false;
  size_t rest = 0;
  // A name made of the working directory and a file's name names that file of the game's folder,
  // which the save area stands for: it goes to the top of the save folder, as the bundle resolver
  // maps it to the top of the game's folder, whatever form the working directory took (a relative
  // one reads against the current directory, as it was written). That is tested before the
  // current directory, which may hold the game's folder. A path already inside the save folder is
  // not nested again (the save folder may lie below the working or current directory: a game
  // started from the home folder); a relative name that is none of the working directory's goes
  // into the save folder as it is. The game's folder may instead lie inside the save folder (or be
  // it): a path below both is then one below the working directory, the nearer of the two, and
  // goes to the top of the save folder as well, so that working_directory + name is still the
  // bare name's file.
  const bool againstSave = saveExists && Path_ToNative(name).rfind('/', 0) != 0;
  const std::string asWritten = againstSave ? MakeAbsolute(name, C) : F;
  size_t restW = 0;
  const bool underW = IsUnderWorkingDirectory(asWritten, &restW);
  if (!S.empty()) {
    if (!againstSave && IsUnder(F, S, &rest) && !(underW && WorkingDirectoryLiesIn(S))) {
      result = F;
      inArea = true;
    } else if (underW) {
      result = S + asWritten.substr(restW);
      inArea = true;
    } else if (IsUnder(F, S, &rest)) {
      result = F;
      inArea = true;
    } else if (IsUnder(F, C, &rest)) {
      result = S + F.substr(rest);
      inArea = true;
    }
  }
  std::string canon;
  if (inArea) {
    result = Normalise(result);
    if (allowed) OutputConsole().Output("Warning! Save location - redirected to: '%s'\n", result.c_str());
    if (StaysInside(result, S, canon, as)) return Finish(out, capacity, canon);
  } else if (allowed && AllowedAfterLinks(Head(g_SavePathList), F, canon, as)) {
    return Finish(out, capacity, canon);
  }
  OutputConsole().Output("Error! not allowing file operation with filename '%s'.\n", F.c_str());
  return 0;
}
}  // namespace

int LoadSave_ResolveSavePath(char* out, int capacity, const char* name) {
  return ResolveSave(out, capacity, name, Resolved::Target);
}
int LoadSave_ResolveSaveEntry(char* out, int capacity, const char* name) {
  return ResolveSave(out, capacity, name, Resolved::Entry);
}

int LoadSave_ResolveBundlePath(char* out, int capacity, const char* name) {
  if (!BeginResolve(out, capacity, name)) return -1;
  const std::string& B = g_bundleDir;
  std::string C = CurrentDirectory();
  std::string F = MakeAbsolute(name, C);
  if (g_unrestricted) return Finish(out, capacity, F);
  std::string result;
  bool inArea = false;
  size_t rest = 0, restB = 0;
  // A name made of the working directory and a file's name is that file of the game's folder (the
  // working directory is tested before the current directory, which may hold the game's folder).
  if (!B.empty()) {
    if (IsUnderWorkingDirectory(F, &rest)) {
      result = B + F.substr(rest);
      inArea = true;
    } else if (IsUnder(F, C, &rest)) {
      result = IsUnder(F, B, &restB) ? F : B + F.substr(rest);
      inArea = true;
    }
  }
  std::string canon;
  if (inArea) {
    if (StaysInside(Normalise(result), B, canon)) return Finish(out, capacity, canon);
    return 0;
  }
  if (PathList_Match(Head(g_BundlePathList), F.c_str()) &&
      AllowedAfterLinks(Head(g_BundlePathList), F, canon))
    return Finish(out, capacity, canon);
  return 0;
}

bool LoadSave_PathIsInside(const char* path, const char* folder) {
  if (!path || !folder || path[0] != '/' || folder[0] != '/') return false;
  std::string canon;
  return StaysInside(Normalise(Path_ToNative(path)), Normalise(Path_ToNative(folder)), canon);
}

bool LoadSave_IsInsideSaveArea(const char* fullPath) {
  if (!fullPath || !*fullPath) return false;
  if (g_unrestricted) return true;
  if (!g_saveDir.empty() && LoadSave_PathIsInside(fullPath, g_saveDir.c_str())) return true;
  for (const PathList* e = Head(g_SavePathList); e;
       e = __atomic_load_n(&e->next, __ATOMIC_ACQUIRE))
    if (e->prefix && LoadSave_PathIsInside(fullPath, e->path)) return true;
  return false;
}

// ---- acting on a resolved path ------------------------------------------------------------------

namespace {
// A resolver's path walked without links, or, with unrestricted file access, as written.
bool Walked() { return !g_unrestricted; }
}  // namespace

bool LoadSave_RemoveEntry(const char* resolved) {
  if (!resolved || !*resolved) return false;
  return Walked() ? plat::Fs_RemoveFileNoLinks(resolved) == 0 : plat::Fs_RemoveFile(resolved);
}

int LoadSave_RenameEntry(const char* fromResolved, const char* toResolved) {
  if (!fromResolved || !toResolved) return EINVAL;
  return Walked() ? plat::Fs_RenameNoLinks(fromResolved, toResolved) : plat::Fs_Rename(fromResolved, toResolved);
}

bool LoadSave_MakeFolders(const char* resolved) {
  if (!resolved || !*resolved) return false;
  if (!Walked()) return Support_CreateDirectory(resolved);
  if (plat::Fs_MakeDirectoriesNoLinks(resolved) == 0) return true;
  OutputConsole().Output("Error creating directory %s\n", resolved);
  return false;
}

void LoadSave_MakeParentFolders(const char* resolvedFile) {
  if (!resolvedFile) return;
  const char* slash = strrchr(resolvedFile, '/');
  if (!slash || slash == resolvedFile) return;
  LoadSave_MakeFolders(std::string(resolvedFile, size_t(slash - resolvedFile)).c_str());
}

bool LoadSave_RemoveTree(const char* resolved) {
  if (!resolved || !*resolved) return false;
  return Walked() ? plat::Fs_RemoveTreeNoLinks(resolved) : plat::Fs_RemoveTree(resolved);
}

bool LoadSave_IsFolder(const char* resolved) {
  if (!resolved || !*resolved) return false;
  return (Walked() ? plat::Fs_KindNoLinks(resolved) : plat::Fs_Kind(resolved)) == plat::FsKind::Directory;
}

bool LoadSave_Attributes(const char* resolved, uint32_t* attributes) {
  if (!resolved || !*resolved) return false;
  return Walked() ? plat::Fs_AttributesNoLinks(resolved, attributes) : plat::Fs_Attributes(resolved, attributes);
}

bool LoadSave_FindMatches(const char* resolvedFolder, const char* pattern, std::vector<plat::FsEntry>& out) {
  if (!resolvedFolder) return false;
  return Walked() ? plat::Fs_FindMatchesNoLinks(resolvedFolder, pattern, out)
                  : plat::Fs_FindMatches(resolvedFolder, pattern, out);
}

// ---- existence and whole-file reads -----------------------------------------------------------

namespace {
constexpr int kPathCapacity = 4096;

// Only regular files: a folder opens under POSIX, and a FIFO would block the reader (the open
// itself, not only a check before it, refuses one: one put there after a check is not waited on).
FILE* OpenFullPath(const char* fullPath) { return plat::Fs_OpenReadFile(fullPath); }

FILE* OpenResolved(const char* resolved) {
  return Walked() ? plat::Fs_OpenReadNoLinks(resolved) : OpenFullPath(resolved);
}

bool Opens(FILE* f) {
  if (!f) return false;
  fclose(f);
  return true;
}

// The whole of an open file (closed here); see LoadSave_ReadFile.
uint8_t* ReadOpened(FILE* f, int32_t* size) {
  if (!f) return nullptr;
  setvbuf(f, nullptr, _IOFBF, 32768);
  long len = -1;
  if (fseek(f, 0, SEEK_END) == 0) len = ftell(f);
  // The size travels in a 32-bit integer, with one byte more for the NUL.
  if (len < 0 || len > 0x7FFFFFFEL || fseek(f, 0, SEEK_SET) != 0) {
    fclose(f);
    return nullptr;
  }
  uint8_t* data = static_cast<uint8_t*>(MM_ALLOC(uint64_t(len) + 1, false));
  if (!data) {
    fclose(f);
    return nullptr;
  }
  size_t got = fread(data, 1, size_t(len), f);
  fclose(f);
  data[got] = 0;  // a file that shrank since the size was taken gives what was there
  if (size) *size = int32_t(got);
  return data;
}
}  // namespace

bool LoadSave_PathExists(const char* fullPath) {
  return fullPath && *fullPath && Opens(OpenFullPath(Path_ToNative(fullPath).c_str()));
}

bool LoadSave_FileExists(const char* name) {
  char path[kPathCapacity];
  if (LoadSave_ResolveBundlePath(path, sizeof path, name) != 0 || !path[0]) return false;
  return Opens(OpenResolved(path));
}

bool LoadSave_SaveFileExists(const char* name) {
  char path[kPathCapacity];
  if (LoadSave_ResolveSavePath(path, sizeof path, name) != 0 || !path[0]) return false;
  return Opens(OpenResolved(path));
}

uint8_t* LoadSave_ReadFile(const char* fullPath, int32_t* size) {
  if (!fullPath || !*fullPath) return nullptr;
  return ReadOpened(OpenFullPath(Path_ToNative(fullPath).c_str()), size);
}

FILE* LoadSave_OpenResolvedFile(const char* resolved) {
  return resolved && *resolved ? OpenResolved(resolved) : nullptr;
}

uint8_t* LoadSave_ReadResolvedFile(const char* resolved, int32_t* size) {
  if (!resolved || !*resolved) return nullptr;
  return ReadOpened(OpenResolved(resolved), size);
}

uint8_t* LoadSave_ReadBundleFile(const char* name, int32_t* size) {
  char path[kPathCapacity];
  if (LoadSave_ResolveBundlePath(path, sizeof path, name) != 0) return nullptr;
  return LoadSave_ReadResolvedFile(path, size);
}

uint8_t* LoadSave_ReadSaveFile(const char* name, int32_t* size, int) {
  char path[kPathCapacity];
  if (LoadSave_ResolveSavePath(path, sizeof path, name) != 0) return nullptr;
  return LoadSave_ReadResolvedFile(path, size);
}

uint8_t* LoadSave_ReadSaveOrBundleFile(const char* name, int32_t* size) {
  if (LoadSave_SaveFileExists(name)) return LoadSave_ReadSaveFile(name, size, 0);
  if (LoadSave_FileExists(name)) return LoadSave_ReadBundleFile(name, size);
  return nullptr;
}

namespace {
struct AsyncRead {
  SW_ENGINE_ALLOC
  std::string path;
  LoadSave_ReadCallback callback;
  void* user;
};

void RunAsyncRead(void* p) {
  AsyncRead* job = static_cast<AsyncRead*>(p);
  int32_t size = 0;
  uint8_t* data = LoadSave_ReadResolvedFile(job->path.c_str(), &size);
  job->callback(data, data ? size : 0, job->user);
  delete job;
}
}  // namespace

void LoadSave_SetJobQueue(LoadSave_JobPush push) { g_jobPush = push; }

bool LoadSave_ReadBundleFileAsync(const char* name, LoadSave_ReadCallback callback, void* user) {
  if (!name || !callback) return false;
  char path[kPathCapacity];
  LoadSave_ResolveBundlePath(path, sizeof path, name);
  AsyncRead* job = new AsyncRead;
  if (!job) return false;  // as a read that could not be queued
  job->path = path;
  job->callback = callback;
  job->user = user;
  if (!g_jobPush) {
    RunAsyncRead(job);
    return true;
  }
  if (g_jobPush(RunAsyncRead, job)) return true;
  delete job;
  return false;
}

// ---- writes -----------------------------------------------------------------------------------

bool LoadSave_BeginSaveFile(const char* name, plat::AtomicFileWriter* writer) {
  char path[kPathCapacity];
  if (LoadSave_ResolveSavePath(path, sizeof path, name) != 0 || !path[0]) return false;
  LoadSave_MakeParentFolders(path);
  // With its folders made, the path is resolved once more: it must still be the same place (a
  // link made on its way meanwhile would lead elsewhere). The write then stays in the folder it
  // opens, reached without following any link, and never follows one (plat::AtomicFileWriter).
  char again[kPathCapacity];
  if (!g_unrestricted && (LoadSave_ResolveSavePath(again, sizeof again, path) != 0 || strcmp(again, path) != 0)) {
    OutputConsole().Output("Error! failed to write file '%s' (its folder now leads elsewhere)\n", path);
    return false;
  }
  std::string why;
  if (!(Walked() ? writer->BeginNoLinks(path, &why) : writer->Begin(path, &why))) {
    OutputConsole().Output("Error! failed to write file '%s' (%s)\n", path, why.c_str());
    return false;
  }
  return true;
}

bool LoadSave_WriteSaveFile(const char* name, const void* data, int32_t length) {
  if (length < 0 || (length > 0 && !data)) return false;
  plat::AtomicFileWriter writer;
  if (!LoadSave_BeginSaveFile(name, &writer)) return false;
  std::string why;
  if (!writer.Write(data, size_t(length), &why) || !writer.Commit(&why)) {
    char path[kPathCapacity];
    LoadSave_ResolveSavePath(path, sizeof path, name);
    OutputConsole().Output("Error! failed to write file '%s' (%s)\n", path, why.c_str());
    return false;
  }
  return true;
}

bool LoadSave_DeleteSaveFile(const char* name) {
  char path[kPathCapacity];
  if (LoadSave_ResolveSaveEntry(path, sizeof path, name) != 0 || !path[0]) return false;
  return LoadSave_RemoveEntry(path);
}

FILE* LoadSave_FOpen(const char* fullPath, const char* mode) {
  if (!fullPath || !mode) return nullptr;
  if (strcmp(mode, "rb") == 0) return plat::Fs_OpenReadFile(Path_ToNative(fullPath).c_str());
  return plat::Fs_OpenRegularFile(Path_ToNative(fullPath).c_str(), mode);
}

// Options and cloud storage have nothing to set up on this platform.
void LoadSave_InitFromOptions(IniFile*) {}
void LoadSave_CloudSynchronise(void (*done)(void*), void* user) { (void)done; (void)user; }

bool LoadSave_WriteWholeFile(const char* name, const void* data, size_t length) {
  return length <= size_t(INT32_MAX) && LoadSave_WriteSaveFile(name, data, int32_t(length));
}
