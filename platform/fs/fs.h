// File-system calls the engine needs. Engine code includes this header, never the system ones;
// platform/fs/posix implements it. Paths are UTF-8 with '/' separators; every call is safe from any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

enum class FsKind { None, File, Directory, Other };

// What is at the path (symbolic links followed); None when nothing is or it cannot be read.
FsKind Fs_Kind(const char* path);
// The process's current directory, absolute, without a trailing '/' unless it is "/".
bool Fs_GetCurrentDirectory(std::string& out);
// Creates one folder (mode 0777 less the umask). True on success.
bool Fs_MakeDirectory(const char* path);
// rename(2): 0 on success, else errno.
int Fs_Rename(const char* oldPath, const char* newPath);
// Removes a file (not a folder). True on success.
bool Fs_RemoveFile(const char* path);
// True when the path itself (not followed) is a symbolic link.
bool Fs_IsSymlink(const char* path);
// The canonical form of an existing path (every symbolic link, "." and ".." resolved).
bool Fs_RealPath(const char* path, std::string& out);
// An environment variable, or null when unset.
const char* Fs_GetEnv(const char* name);
// The user's home folder ($HOME, else the password database); empty when unknown.
std::string Fs_HomeDirectory();
// Size of a regular file in bytes; false when it is not one or cannot be read.
bool Fs_FileSize(const char* path, uint64_t* size);

// Replaces the file at path with the given bytes so that at every moment the path holds
// either the old file or the whole new one: the bytes go to "<path>.tmp" beside it, are
// flushed to the disk, and the temporary file is renamed over the target. Every write, the
// flush and the close are checked; on any failure the temporary file is removed, the old file
// is left as it was and false is returned. errorOut (optional) receives the failing step.
bool Fs_WriteFileAtomic(const char* path, const void* data, size_t length, std::string* errorOut);

}  // namespace plat
