#include "runtime/files/file_system/open_files.h"

#include <cstring>

#include "runtime/code/error.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/console.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/files/file_system/file_ops.h"
#include "runtime/files/file_system/load_save_file.h"
#include "runtime/files/path_utils.h"
#include "runtime/files/save_area.h"

namespace {
struct TextSlot {
  char* path;
  LoadSaveFile* file;
  int32_t state;
  int64_t serial;  // the number of its opening
};
struct BinarySlot {
  char* path;
  int32_t mode;
  LoadSaveFile* file;
  bool open;
  int64_t serial;
};

TextSlot g_text[kOpenFileSlots];
BinarySlot g_binary[kOpenFileSlots];

// Opens are numbered. A failed bounded run (a debugger's watch) drops, unwritten, each file it
// opened that is still open in its slot under that number: nothing of it reaches the disk, and
// watches that fail again and again do not use the slots up.
int64_t g_fileOpenSerial = 0;

template <typename Slot>
void DropOpenedFile(Slot (&table)[kOpenFileSlots], int64_t what) {
  Slot& s = table[what % kOpenFileSlots];
  if (s.serial != what / kOpenFileSlots) return;  // closed since (a closed slot's number is 0)
  delete s.file;
  MM_FREE(s.path);
  s = Slot{};
}

// The number of a new opening of the slot, noted for the bounded run that makes it.
int64_t NoteOpenedFile(bool text, int32_t slot) {
  const int64_t serial = ++g_fileOpenSerial;
  const MeteredUndo drop = text ? MeteredUndo([](int64_t what) { DropOpenedFile(g_text, what); })
                                : MeteredUndo([](int64_t what) { DropOpenedFile(g_binary, what); });
  // (The game holds the slot's number as the file's handle.)
  Metered_NoteCreated(drop, serial * kOpenFileSlots + slot, MeteredName::Number(0, slot));
  return serial;
}

bool InRange(int32_t handle) { return handle >= 1 && handle < kOpenFileSlots; }

// Metered code (a debugger's watch) takes the last free slot, the game the first: small handles
// are numbers the game holds as often as not, and a file a failed watch opened under one stays
// open for it. What failed watches keep stays, so the first slots are the game's own.
constexpr int32_t kSlotsKeptForTheGame = 8;

template <typename Slot, typename Free>
int32_t FreeSlot(Slot (&table)[kOpenFileSlots], Free isFree) {
  const bool metered = MemoryManager_MeterOn();
  int32_t used = 0;
  for (int32_t i = 1; i < kOpenFileSlots; ++i) used += !isFree(table[i]);
  if (!metered || used < kOpenFileSlots - 1 - kSlotsKeptForTheGame)
    for (int32_t n = 1; n < kOpenFileSlots; ++n) {
      const int32_t i = metered ? kOpenFileSlots - n : n;
      if (isFree(table[i])) return i;
    }
  Error_Report("Cannot open another file (maximum exceeded).");
  return -1;
}

int32_t FreeTextSlot() {
  return FreeSlot(g_text, [](const TextSlot& s) { return s.state == eTextFile_Closed; });
}

int32_t FreeBinarySlot() {
  return FreeSlot(g_binary, [](const BinarySlot& s) { return !s.open; });
}

// A slot's copy of its path, or null (the file deleted unwritten) without memory for it.
char* KeptFilePath(const char* path, LoadSaveFile* file) {
  char* kept = MemoryManager_StrDup(path);
  if (!kept) delete file;
  return kept;
}

int32_t OpenTextSlot(int32_t slot, const std::string& path, const char* mode, int32_t state) {
  LoadSaveFile* file = path.empty() ? nullptr : LoadSaveFile_Open(path.c_str(), mode);
  char* kept = file ? KeptFilePath(path.c_str(), file) : nullptr;
  if (!kept) {
    OutputConsole().Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
    return -1;
  }
  g_text[slot] = TextSlot{kept, file, state, NoteOpenedFile(true, slot)};
  return slot;
}
}  // namespace

// ---- text files -------------------------------------------------------------------------------

int32_t TextFile_OpenRead(const char* name) {
  int32_t slot = FreeTextSlot();
  if (slot < 0) return -1;
  std::string path = File_ResolveExisting(name);
  if (path.empty()) {
    OutputConsole().Output("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
    return -1;
  }
  return OpenTextSlot(slot, path, "rt", eTextFile_Reading);
}

int32_t TextFile_OpenWrite(const char* name) {
  int32_t slot = FreeTextSlot();
  if (slot < 0) return -1;
  std::string path = File_ResolveSave(name);
  if (!path.empty()) LoadSave_MakeParentFolders(path.c_str());
  return OpenTextSlot(slot, path, "w", eTextFile_Writing);
}

int32_t TextFile_OpenAppend(const char* name) {
  int32_t slot = FreeTextSlot();
  if (slot < 0) return -1;
  std::string path = File_ResolveSave(name);
  if (!path.empty() && !LoadSave_SaveFileExists(name) && LoadSave_FileExists(name)) {
    // Appending to a game file: the save area gets a copy of it first; the bundle copy is
    // never written.
    int32_t length = 0;
    if (uint8_t* data = LoadSave_ReadBundleFile(name, &length)) {
      LoadSave_WriteSaveFile(name, data, length);
      MM_FREE(data);
    }
  }
  if (!path.empty()) LoadSave_MakeParentFolders(path.c_str());
  return OpenTextSlot(slot, path, "a+", eTextFile_Writing);
}

int32_t TextFile_OpenFromString(const char* text, int32_t length) {
  int32_t slot = FreeTextSlot();
  if (slot < 0) return -1;
  LoadSaveFile* file = LoadSaveFile_OverBytes(text, length);
  char* kept = file ? KeptFilePath("FileFromString", file) : nullptr;
  if (!kept) return -1;
  g_text[slot] = TextSlot{kept, file, eTextFile_Reading, NoteOpenedFile(true, slot)};
  return slot;
}

void TextFile_Close(int32_t handle) {
  if (!InRange(handle)) {
    Error_Report("Trying to close text file that has not been opened.");
    return;
  }
  TextSlot& s = g_text[handle];
  if (s.state == eTextFile_Closed) return;
  LoadSaveFile* file = s.file;
  MM_FREE(s.path);
  s = TextSlot{};
  if (file) file->Close();
}

LoadSaveFile* TextFile_ForReading(int32_t handle) {
  if (!InRange(handle) || g_text[handle].state != eTextFile_Reading) {
    Error_Report("File is not opened for reading.");
    return nullptr;
  }
  return g_text[handle].file;
}

LoadSaveFile* TextFile_ForWriting(int32_t handle) {
  if (!InRange(handle) || g_text[handle].state != eTextFile_Writing) {
    Error_Report("File not opened for writing.");
    return nullptr;
  }
  return g_text[handle].file;
}

// ---- binary files -----------------------------------------------------------------------------

namespace {
const char* BinaryModeLetters(int32_t mode) {
  return mode == eBinaryFile_Read ? "rb" : (mode == eBinaryFile_Write ? "wb" : "rw");
}

void CloseBinaryFile(BinarySlot& s) {
  LoadSaveFile* file = s.file;
  s.file = nullptr;
  if (file) file->Close();
}
}  // namespace

int32_t BinaryFile_Open(const char* name, int32_t mode) {
  int32_t slot = FreeBinarySlot();
  if (slot < 0) return -1;
  std::string path = File_ResolveExisting(name);
  if (path.empty()) path = File_ResolveSave(name);
  LoadSaveFile* file = nullptr;
  if (!path.empty()) {
    if (mode != eBinaryFile_Read) LoadSave_MakeParentFolders(path.c_str());
    file = LoadSaveFile_Open(path.c_str(), BinaryModeLetters(mode));
  }
  char* kept = file ? KeptFilePath(path.c_str(), file) : nullptr;
  if (!kept) {
    OutputConsole().Output("Error opening binary file %s\n", name ? name : "");
    return -1;
  }
  g_binary[slot] = BinarySlot{kept, mode, file, true, NoteOpenedFile(false, slot)};
  return slot;
}

void BinaryFile_Rewrite(int32_t handle) {
  if (!InRange(handle) || !g_binary[handle].open) {
    Error_Report("Trying to rewrite unopened file.");
    return;
  }
  BinarySlot& s = g_binary[handle];
  CloseBinaryFile(s);
  s.file = LoadSaveFile_Open(s.path, "wb+");
  s.mode = eBinaryFile_Write;
  if (s.file) s.file->Seek(0, 0);
}

void BinaryFile_Close(int32_t handle) {
  if (!InRange(handle) || !g_binary[handle].open) {
    Error_Report("Trying to close unopened file.");
    return;
  }
  BinarySlot& s = g_binary[handle];
  CloseBinaryFile(s);
  MM_FREE(s.path);
  s = BinarySlot{};
}

LoadSaveFile* BinaryFile_Get(int32_t handle, int32_t* mode) {
  if (!InRange(handle) || !g_binary[handle].open || !g_binary[handle].file) {
    Error_Report("File is not opened.");
    return nullptr;
  }
  if (mode) *mode = g_binary[handle].mode;
  return g_binary[handle].file;
}

void File_CloseAllBinary() {
  for (BinarySlot& s : g_binary) {
    if (!s.open) continue;
    CloseBinaryFile(s);
    MM_FREE(s.path);
    s = BinarySlot{};
  }
}

void OpenFiles_ReportTables(MeteredTables& tables) {
  size_t text = 0, binary = 0;
  for (int32_t i = 1; i < kOpenFileSlots; ++i) {
    text += g_text[i].state != eTextFile_Closed;
    binary += g_binary[i].open;
  }
  tables.Table("open text files", text);
  tables.Table("open binary files", binary);
}

void File_ResetTables() {
  for (TextSlot& s : g_text) {
    delete s.file;
    MM_FREE(s.path);
    s = TextSlot{};
  }
  for (BinarySlot& s : g_binary) {
    delete s.file;
    MM_FREE(s.path);
    s = BinarySlot{};
  }
}
