// The file sandbox: every name that game code, the data file or an extension supplies is
// turned into a full path inside the bundle area (the data file's folder, read-only game files)
// or the save area (the per-user folder named after the game), or refused.
//
// Paths are UTF-8 with '/' separators; a '\' in a name is taken as '/'. Folder names below
// are absolute and end with '/'.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {
class AtomicFileWriter;
struct FsEntry;
}

class IniFile;

// An allow-list entry. Entries are prepended and never removed or changed, so readers on other
// threads may walk a list while the main thread adds to it.
struct PathList {
  PathList* next;
  char* path;      // owned copy, normalised ('/' separators, no "." or ".." segments)
  int32_t prefix;  // nonzero: admits the folder and everything below it; zero: that path only
};

// The bundle and save allow-lists, empty at start.
extern PathList* g_BundlePathList;
extern PathList* g_SavePathList;

// Prepends an entry (an owned copy of the path, normalised); returns the copy, or null, with the
// list as it was, without memory for the entry.
const char* PathList_Add(PathList** head, const char* path, int32_t prefix);
// A prefix entry matches its own folder and every path below it (a whole-segment match: the
// entry "/a/b" admits "/a/b/c", never "/a/bc"); an exact entry matches only the same text.
// Comparisons are byte-wise and case-sensitive.
bool PathList_Match(const PathList* list, const char* path);
bool PathList_MatchPrefix(const PathList* list, const char* path);

// ---- area folders (set by the runner shell on the main thread before any file work) --------
// The save folder for a game name: "$XDG_DATA_HOME/<name>/", or "~/.local/share/<name>/" when
// XDG_DATA_HOME is unset or not absolute. A missing or unusable name (empty, ".", "..") gives
// the fallback folder name kSaveAreaFallbackName; separators in the name become '_'. Empty when
// no home folder is known.
std::string LoadSave_ComputeSaveDirectory(const char* gameName);
constexpr const char* kSaveAreaFallbackName = "UnnamedGame";
// Each takes a folder, relative ones against the current directory; a trailing '/' is added.
void LoadSave_SetBundleDirectory(const char* dir);
void LoadSave_SetWorkingDirectory(const char* dir);  // null or empty: unset
void LoadSave_SetSaveDirectory(const char* dir);
// Unrestricted file access (a game option): both resolvers accept any path.
void LoadSave_SetUnrestricted(bool on);
const char* LoadSave_GetBundleDirectory();
const char* LoadSave_GetWorkingDirectory();
const char* LoadSave_GetSaveDirectory();
// Empties the allow-lists and the folders (tests and a restart into another game).
void LoadSave_Reset();

// ---- resolvers ------------------------------------------------------------------------------
// 0 with out = the full path, or an empty out when the path is refused; -1 with an empty out
// for a null or empty name, or when the full path does not fit in capacity bytes.
int LoadSave_ResolveBundlePath(char* out, int capacity, const char* name);
int LoadSave_ResolveSavePath(char* out, int capacity, const char* name);
// The same admission, giving the entry the name names rather than the file it leads to: its
// folder with every link resolved, its last segment as written. A symbolic link in the save
// area resolves to the link itself (which must lie inside the area; what it leads to may be
// anywhere or nowhere), so that removing or renaming the entry acts on what was named.
int LoadSave_ResolveSaveEntry(char* out, int capacity, const char* name);

// True when the absolute path, with every symbolic link resolved as far as it exists, is the
// folder or lies below it (whole segments; the folder is resolved the same way).
bool LoadSave_PathIsInside(const char* path, const char* folder);
// True when the full path, links resolved, is the save folder or lies below it or below a
// prefix entry of the save allow-list; with unrestricted file access, any path. Checked again
// right before a whole folder is deleted.
bool LoadSave_IsInsideSaveArea(const char* fullPath);

// ---- acting on a resolved path --------------------------------------------------------------
// A path a resolver gives was checked with every symbolic link on it resolved, so it holds
// none. These act on it through folder handles opened from the root without following any
// link: a folder on the way swapped for a link since the check (another program working in the
// save folder) makes the step fail instead of reaching where the link leads, so what was
// checked is what is used. A link inside the area that leads inside it still works, as the
// resolver has already taken its place. With unrestricted file access a path is used as
// written, links followed.
bool LoadSave_RemoveEntry(const char* resolved);  // a symbolic link goes itself
// 0, else the system's error number.
int LoadSave_RenameEntry(const char* fromResolved, const char* toResolved);
// The folder with every missing parent; false, with "Error creating directory %s\n", when it
// is not there afterwards.
bool LoadSave_MakeFolders(const char* resolved);
// The folders of a file's path; a bare name does nothing.
void LoadSave_MakeParentFolders(const char* resolvedFile);
// The folder with everything in it, links removed themselves (plat::Fs_RemoveTree).
bool LoadSave_RemoveTree(const char* resolved);
bool LoadSave_IsFolder(const char* resolved);
bool LoadSave_Attributes(const char* resolved, uint32_t* attributes);
// plat::Fs_FindMatches of the folder.
bool LoadSave_FindMatches(const char* resolvedFolder, const char* pattern, std::vector<plat::FsEntry>& out);

bool LoadSave_FileExists(const char* name);
bool LoadSave_SaveFileExists(const char* name);
bool LoadSave_PathExists(const char* fullPath);

// The whole file and one NUL behind it in a new memory-manager block, or null when the file
// does not open (size left unwritten) or is larger than 2 GiB.
uint8_t* LoadSave_ReadFile(const char* fullPath, int32_t* size);
// The same for a path a resolver gave, read through folder handles without following links.
uint8_t* LoadSave_ReadResolvedFile(const char* resolved, int32_t* size);
// The regular file a resolver's path names, opened for reading ("rb") in the same way; null
// when it does not open.
FILE* LoadSave_OpenResolvedFile(const char* resolved);
uint8_t* LoadSave_ReadBundleFile(const char* name, int32_t* size);
uint8_t* LoadSave_ReadSaveFile(const char* name, int32_t* size, int unused);
// The file from the save area when it exists there, else from the bundle area when it exists
// there; null when neither has it (or it is too large).
uint8_t* LoadSave_ReadSaveOrBundleFile(const char* name, int32_t* size);

// Asynchronous whole-file read of the bundle area. The callback owns the data (null and size
// 0 when the file does not open).
typedef void (*LoadSave_ReadCallback)(uint8_t* data, int32_t size, void* user);
// False, with the callback never called, when the read could not be queued (no memory for it).
bool LoadSave_ReadBundleFileAsync(const char* name, LoadSave_ReadCallback callback, void* user);
// The job queue the asynchronous read runs on: push(run, data) queues run(data) on a worker
// and returns whether it was queued. Until the job system installs one, the read runs at once
// on the calling thread.
typedef bool (*LoadSave_JobPush)(void (*run)(void*), void* data);
void LoadSave_SetJobQueue(LoadSave_JobPush push);

// Replaces the file in the save area with the bytes (missing folders are created). The old
// file stays whole until the new one is complete on disk; false, with a console line, when the
// name is refused or any step of the write fails. The folders are made, and the scratch file
// written and renamed, through folder handles opened without following links (see "acting on a
// resolved path" above).
bool LoadSave_WriteSaveFile(const char* name, const void* data, int32_t length);
// The first step of the same write for bytes that come later (a download): the name checked
// and resolved, its folders made, the writer's scratch file opened beside the target; the
// caller writes and commits (from any thread). False, with a console line, when refused.
bool LoadSave_BeginSaveFile(const char* name, plat::AtomicFileWriter* writer);
// The same for a whole file of any size (false past 2 GiB).
bool LoadSave_WriteWholeFile(const char* name, const void* data, size_t length);
// Removes the entry the name names (a symbolic link itself, never what it leads to).
bool LoadSave_DeleteSaveFile(const char* name);
// fopen of a full path, no area mapping.
FILE* LoadSave_FOpen(const char* fullPath, const char* mode);

void LoadSave_InitFromOptions(IniFile* options);
void LoadSave_CloudSynchronise(void (*done)(void* user), void* user);
