// Folder operations of the runtime: recursive deletion, the per-run temporary folder and the
// per-game cache folder (both admitted to the file sandbox), and the current directory.
// Main thread only, except Support_RemoveDirectoryTree (no state).
#pragma once

// Deletes the folder and everything in it. Symbolic links are removed themselves and never
// followed, a folder without write permission is made writable first; the first entry that
// cannot be removed stops the deletion and leaves the rest. A null or empty path is ignored.
// True when the folder itself was removed.
bool Support_RemoveDirectoryTree(const char* path);

// The game's name, which names the temporary and cache folders; set by start-up once the data
// file is read (empty before: the temporary folder is then named "Brindle").
void Support_SetGameName(const char* name);

// Creates the temporary folder "<temp>/<name>.<n>/" with n counting up from the current time
// in seconds until a free name is found (created exclusively, owner-only), and admits it to
// both allow-lists. Once per run; failures print their console line and leave no folder.
void Support_CreateTempDirectory();
// The temporary folder (with a trailing '/'), or null when it was not created.
const char* Support_GetTempDirectory();
// Deletes the temporary folder with its contents, when it was created (shutdown).
void Support_DeleteTempDirectory();
// The cache folder "<cache>/<game name>/", created and admitted to both allow-lists on the
// first call; null when the game has no name or the folder cannot be made. It keeps its name
// from run to run and is not deleted at shutdown.
const char* Support_GetCacheDirectory();
// The process's current directory as a new memory-manager text.
char* Support_GetCurrentDirectory();

// Forgets the folders (tests; a restart into another game).
void Support_ResetFolders();

// True when the full path, with every symbolic link resolved as far as it exists, is the
// temporary or the cache folder or lies below one of them.
bool Support_IsInsideTempOrCache(const char* path);
