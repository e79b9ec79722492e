// Path texts and folder operations shared by the file sandbox, the file builtins and every
// subsystem that writes files. Paths are UTF-8; '\' and '/' both separate folders in the text
// functions, and the folder operations turn '\' into '/' before touching the disk.
#pragma once
#include <string>

// The text functions return a new memory-manager string (free with MemoryManager_Free), never
// null; a null path counts as empty.
char* FilePath_GetDirectory(const char* path, bool withSeparator);
char* FilePath_GetExtension(const char* path);
char* FilePath_GetName(const char* path);
char* FilePath_GetDrive(const char* path);

// True when the folder exists afterwards; creates every missing parent first.
bool Support_CreateDirectory(const char* path);
// Creates that one folder; nonzero on success.
int Support_MakeDirectory(const char* path);
bool Support_DirectoryExists(const char* path);
// True for an existing regular file (not a folder, not a device).
bool Support_FileExists(const char* path);
// 0 on success.
int Support_RenameFile(const char* oldPath, const char* newPath);
// Creates the folder part of a file path with every missing parent; a bare name does nothing.
void File_CreateParentDirectories(const char* path);

// The path with every '\' turned into '/'.
std::string Path_ToNative(const char* path);
