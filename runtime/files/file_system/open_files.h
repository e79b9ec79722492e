// The numbered text and binary files of scripts: two tables of 32 slots, of which 1-31 are
// handed out as handles (slot 0 never is; -1 means failure). Every open goes through the file
// sandbox; nothing reaches the disk before the file is closed. Main thread only.
#pragma once
#include <cstdint>

class LoadSaveFile;

constexpr int32_t kOpenFileSlots = 32;

enum : int32_t { eTextFile_Closed = 0, eTextFile_Reading = 1, eTextFile_Writing = 2 };

// ---- text files -------------------------------------------------------------------------------
// Each open finds the lowest free slot first ("Cannot open another file (maximum exceeded)."
// when none is left), then prints "ERROR!!! :: Failed to open file: %s\n" and gives -1 when the
// file cannot be opened.
// The name in the save area when it exists there, else in the bundle area.
int32_t TextFile_OpenRead(const char* name);
// Resolved into the save area, its folder created; starts empty.
int32_t TextFile_OpenWrite(const char* name);
// Resolved into the save area; a file found only in the bundle area is first copied there.
int32_t TextFile_OpenAppend(const char* name);
// A file over a copy of the text's bytes, read-only.
int32_t TextFile_OpenFromString(const char* text, int32_t length);
// Writes the file when it was opened for writing. A handle outside 1-31 reports "Trying to
// close text file that has not been opened."; a free slot inside is ignored.
void TextFile_Close(int32_t handle);
// The open file of a handle in that state, else null after the runtime error ("File is not
// opened for reading." / "File not opened for writing.").
LoadSaveFile* TextFile_ForReading(int32_t handle);
LoadSaveFile* TextFile_ForWriting(int32_t handle);

// ---- binary files -----------------------------------------------------------------------------
enum : int32_t { eBinaryFile_Read = 0, eBinaryFile_Write = 1, eBinaryFile_ReadWrite = 2 };

// mode 0 reads, 1 starts empty and writes, anything else reads and writes; the name resolves
// into the save area when it exists there, else the bundle area when it exists there, else the
// save area. -1 after "Error opening binary file %s\n".
int32_t BinaryFile_Open(const char* name, int32_t mode);
// Closes (writing when open for writing) and reopens the slot's path empty for writing.
// "Trying to rewrite unopened file." when not open.
void BinaryFile_Rewrite(int32_t handle);
// "Trying to close unopened file." when not open.
void BinaryFile_Close(int32_t handle);
// The open file of a handle and its mode, or null after "File is not opened.".
LoadSaveFile* BinaryFile_Get(int32_t handle, int32_t* mode);
// Closes every binary file, writing those open for writing (shutdown).
void File_CloseAllBinary();

// Forgets both tables without writing anything (registration, tests).
void File_ResetTables();
// How many text and binary files are open (runtime/core/metering/metered_creations.h).
class MeteredTables;
void OpenFiles_ReportTables(MeteredTables& tables);
