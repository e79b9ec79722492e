// File-system calls the engine needs. Engine code includes this header, never the system ones;
// platform/fs/posix implements it. Paths are UTF-8 with '/' separators; every call is safe from any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {

enum class FsKind { None, File, Directory, Other };

// What is at the path (symbolic links followed); None when nothing is or it cannot be read.
FsKind Fs_Kind(const char* path);
// The same, with why it is None in *error: the system's errno (ENOENT, ELOOP, EACCES, ENOTDIR,
// ENAMETOOLONG, ...; EINVAL for an empty path), 0 otherwise.
FsKind Fs_Kind(const char* path, int* error);
// The process's current directory, absolute, without a trailing '/' unless it is "/".
bool Fs_GetCurrentDirectory(std::string& out);
// Creates one folder (mode 0777 less the umask). True on success.
bool Fs_MakeDirectory(const char* path);
// rename(2): 0 on success, else errno.
int Fs_Rename(const char* oldPath, const char* newPath);
// Fs_Rename that never replaces: EEXIST when something already has the new name.
int Fs_RenameNoReplace(const char* oldPath, const char* newPath);
// Removes a file (not a folder). True on success.
bool Fs_RemoveFile(const char* path);
// True when the path itself (not followed) is a symbolic link.
bool Fs_IsSymlink(const char* path);
// Opens a file for writing, created (mode 0666 less the umask) or emptied, never through a
// symbolic link at the last component; null when it cannot be opened or is not a regular file.
FILE* Fs_CreateNoFollow(const char* path);
// Opens a regular file for reading ("rb"), symbolic links followed; null when it cannot be opened
// or is something else. The open never waits: a FIFO or a device put at the path is refused,
// not waited on.
FILE* Fs_OpenReadFile(const char* path);
// Opens a regular file as fopen does with the mode ("r", "w" or "a", with '+' for update and 'x'
// after "w" for a file that must not exist yet; 'b' is taken and changes nothing), symbolic links
// followed. The open never waits and never acts on anything but a regular file: a FIFO, a device,
// a socket or a folder at the path is refused (null, errno EISDIR for a folder, ENXIO for the rest,
// else the open's own) before anything is written, and "w" empties the file only once it is known
// to be a regular file. The stream reads and writes blocking, as fopen's does.
FILE* Fs_OpenRegularFile(const char* path, const char* mode);
// The canonical form of an existing path (every symbolic link, "." and ".." resolved).
bool Fs_RealPath(const char* path, std::string& out);
// An environment variable, or null when unset.
const char* Fs_GetEnv(const char* name);
// The user's home folder ($HOME, else the password database); empty when unknown.
std::string Fs_HomeDirectory();
// Size of a regular file in bytes; false when it is not one or cannot be read.
bool Fs_FileSize(const char* path, uint64_t* size);

// Replaces the file at path with the given bytes so that at every moment the path holds
// either the old file or the whole new one: the bytes go to a scratch file beside it, are
// flushed to the disk, and the scratch file is renamed over the target. The scratch file gets a
// fresh name ("<name>.<random>.tmp") and is created exclusively, never through a symbolic link,
// so no existing file (a link, or a game's own "<name>.tmp") is opened, written or removed; it
// is made and renamed inside the folder as it was opened, so the target's folder cannot be
// swapped in between. The last component itself is replaced as a directory entry (a link there
// is replaced, never followed). Every write, the flush and the close are checked; on any
// failure the scratch file is removed, the old file is left as it was and false is returned.
// errorOut (optional) receives the failing step.
bool Fs_WriteFileAtomic(const char* path, const void* data, size_t length, std::string* errorOut);

// The same replacement written in steps (a download as it arrives): Begin makes the
// scratch file beside the target, Write appends to it, Commit flushes it and renames it over the
// target. A failed step, Abort, or the end of a writer not committed removes the scratch file
// and leaves the old file as it was. One thread at a time per writer; any thread.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  bool Begin(const char* path, std::string* errorOut);
  // Begin with the folder opened as Fs_OpenFolderNoLinks does: a link anywhere on the way
  // fails the write instead of leading it elsewhere.
  bool BeginNoLinks(const char* path, std::string* errorOut);
  bool Write(const void* data, size_t length, std::string* errorOut);
  bool Commit(std::string* errorOut);
  void Abort();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  bool Fail(const char* step, int err, std::string* errorOut);
  bool Start(int dir, const char* name, std::string* errorOut);
  int dir_ = -1;
  int fd_ = -1;
  std::string name_, tmp_;
};

// ---- folders ----------------------------------------------------------------------------------
// mkdir(2) with the given permission bits (less the umask): 0 on success, else errno (EEXIST
// when something already has the name).
int Fs_MakeDirectoryMode(const char* path, unsigned mode);
// The user's folder for temporary files: $TMPDIR when it is absolute, else "/tmp"; without a
// trailing '/'.
std::string Fs_TempDirectory();
// The user's cache folder: $XDG_CACHE_HOME when it is absolute, else "~/.cache"; empty when no
// home folder is known. Without a trailing '/'.
std::string Fs_CacheDirectory();

// Attribute bits of the file builtins (the values scripts test): read-only (no write
// permission for the owner), hidden (a name beginning with '.'), system (neither a regular
// file, a folder nor a link: devices, pipes, sockets), folder, archive (a regular file).
enum : uint32_t {
  kFsAttrReadOnly = 1,
  kFsAttrHidden = 2,
  kFsAttrSystem = 4,
  kFsAttrDirectory = 16,
  kFsAttrArchive = 32,
};
// The attributes of what is at the path, links followed; false when nothing is there.
bool Fs_Attributes(const char* path, uint32_t* attributes);

struct FsEntry {
  std::string name;     // the bare name
  uint32_t attributes;  // as above, from lstat: a symbolic link is never a folder
};
// Appends the entries of `folder` whose names match the shell wildcard `pattern` ('*', '?',
// '[...]'; letter case ignored), "." and ".." excepted, in the order the folder lists them.
// Entries are classified with lstat, so links are reported as links, never followed. False
// when the folder cannot be opened.
bool Fs_FindMatches(const char* folder, const char* pattern, std::vector<FsEntry>& out);

// Deletes the folder and everything below it through handles: each folder is opened from the
// one above it with O_NOFOLLOW, listed through that handle and emptied relative to it, so a
// symbolic link is removed itself and never followed, whatever it points at, also one that
// replaces a folder during the walk. An entry in a folder without write permission is removed
// after the folder is made writable (through its handle). The walk stops at the first entry
// that cannot be removed and leaves the rest. True when the folder itself is gone. The folders
// above the tree are taken as named (see Fs_RemoveTreeNoLinks for links refused there too).
bool Fs_RemoveTree(const char* path);

// ---- acting through folder handles, links refused -----------------------------------------
// Each of these takes an absolute path that holds no symbolic link (as a resolver gives it,
// every link already resolved), opens it from "/" one folder at a time without following any
// link (in one call where the kernel resolves a whole path that way) and acts relative to the
// last folder so opened. A folder on the way that is, or has become, a symbolic link fails the
// call (ELOOP or ENOTDIR) instead of leading it where the link points, so what was checked is
// what is used. A path with a "." or ".." segment is refused (EINVAL). The last component is
// never followed either: a link there is acted on itself (removed, renamed) or refused (opened,
// listed, made into a folder).

// A descriptor of the folder (read-only, close-on-exec), or -1 with errno set. The caller closes it.
int Fs_OpenFolderNoLinks(const char* path);
// unlinkat of the last component (a link goes itself): 0, else errno (EISDIR for a folder).
int Fs_RemoveFileNoLinks(const char* path);
// renameat from one path to the other: 0, else errno.
int Fs_RenameNoLinks(const char* oldPath, const char* newPath);
// The folder with every missing folder on its way, each made with mkdirat in the one opened
// before it: 0 when the folder is there afterwards, else errno.
int Fs_MakeDirectoriesNoLinks(const char* path);
// What the last component is, not followed (a link is Other).
FsKind Fs_KindNoLinks(const char* path);
// Fs_Attributes of the last component, not followed.
bool Fs_AttributesNoLinks(const char* path, uint32_t* attributes);
// The regular file opened for reading ("rb"), never through a link; null otherwise.
FILE* Fs_OpenReadNoLinks(const char* path);
// Fs_FindMatches of the folder opened without links.
bool Fs_FindMatchesNoLinks(const char* folder, const char* pattern, std::vector<FsEntry>& out);
// Fs_RemoveTree through handles: the folder opened without links, each folder below it opened
// from the one above with O_NOFOLLOW and listed through that handle, every entry removed
// relative to its folder's handle. A link (also one that replaces a folder during the walk)
// is removed itself, never entered. True when the folder itself is gone.
bool Fs_RemoveTreeNoLinks(const char* path);
// Tests: walk folder by folder even where the kernel could resolve the whole path at once.
void Fs_SetComponentWalkForTests(bool on);

}  // namespace plat
