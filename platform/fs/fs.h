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
  bool Write(const void* data, size_t length, std::string* errorOut);
  bool Commit(std::string* errorOut);
  void Abort();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  bool Fail(const char* step, int err, std::string* errorOut);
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

// Deletes the folder and everything below it, walking with nftw(FTW_DEPTH | FTW_PHYS): a
// symbolic link is removed itself and never followed, whatever it points at; an entry without
// write permission (or in a folder without it) is made writable first. The walk stops at the
// first entry that cannot be removed and leaves the rest. True when the folder itself is gone.
bool Fs_RemoveTree(const char* path);

}  // namespace plat
