// File and folder operations of the file builtins over the sandbox: tests and reads look in the
// save area and the bundle area, anything that changes the disk works in the save area only.
// A name the sandbox refuses finds nothing and changes nothing. Main thread only.
#pragma once
#include <cstdint>
#include <string>

// The full path of a name in the save area or the bundle area; "" when the sandbox refuses it.
std::string File_ResolveSave(const char* name);
std::string File_ResolveBundle(const char* name);
// The full path of a file that exists: in the save area when it is there, else in the bundle
// area when it is there; "" otherwise.
std::string File_ResolveExisting(const char* name);

// True when the name opens for reading in the bundle area or in the save area (folders do not
// count).
bool File_Exists(const char* name);
// 1 when the name existed in the save area and was deleted, else 0 (bundle files never are).
// A symbolic link is deleted itself; the file it leads to stays.
int32_t File_Delete(const char* name);
// 1 renamed, 0 failed, -1 when the old name is not in the save area (the builtin then gives no
// result). Both names resolve into the save area as entries: a link is renamed itself, and one
// the new name names is replaced itself, not what it leads to.
int32_t File_Rename(const char* oldName, const char* newName);
// Copies a save-area or bundle file to a save-area name (folders created, the destination
// replaced atomically). 0, or -1 after "Unable to open source file %s\n" / "Unable to open
// destination file %s\n".
int32_t File_Copy(const char* source, const char* destination);

// A folder in the save area, else in the bundle area.
bool Directory_Exists(const char* name);
// Creates the folder in the save area with every missing parent.
bool Directory_Create(const char* name);
// Deletes the save-area folder with everything in it (a link to a folder: the link). The resolved
// folder is checked once more against the save area right before the deletion, the folders
// on its way are opened without following links, and symbolic links inside are removed, never
// followed, so nothing outside the area can be reached.
void Directory_Destroy(const char* name);
// The attributes (read-only 1, hidden 2, system 4, folder 16, archive 32) of the name in the
// save area when it is there, else in the bundle area; 0 when absent.
uint32_t File_Attributes(const char* name);

// File-name texts (never null inputs: the builtins report those).
// The folder of the path without its separator; a bare name that exists in an area gives the
// folder it resolves to there; "" otherwise.
std::string FileName_Dir(const char* path);
// The folder of the path with its separator, found as FileName_Dir finds it.
std::string FileName_Path(const char* path);
// The path with its extension (from the last '.') replaced; a missing dot is added.
std::string FileName_ChangeExt(const char* path, const char* extension);

// ---- the command line -------------------------------------------------------------------------
// The words of the command line, word 0 the program; set by start-up from the shell's split.
void Params_Set(int32_t count, const char* const* words);
int32_t Params_Count();
// A new memory-manager copy of word `index`, or null outside 0 to count - 1.
void Params_Get(char** out, int32_t index);
