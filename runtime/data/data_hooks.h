// What the data area (the loader) needs of the areas above it while it reads a game, as one
// table. Only the shell's start-up fills it (tests may replace entries and put the defaults back
// with LoadGame_ResetHooks). Every entry starts at the default written here: the loader's own
// plain-file fallbacks, or null for a step the loader then skips.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DataChunk;
struct GameInfo;

namespace data_default {
// Regular files only, read with the C library; names taken as given.
bool FileExists(const char* name);
std::string Resolve(const char* name);
uint8_t* ReadFile(const char* path, size_t* outSize, size_t maxSize);
void Exit(int code);  // std::exit
}  // namespace data_default

struct DataHooks {
  // ---- files (bundle and save areas) ----
  bool (*fileExists)(const char* name) = data_default::FileExists;
  std::string (*resolveBundlePath)(const char* name) = data_default::Resolve;
  std::string (*resolveSavePath)(const char* name) = data_default::Resolve;
  // A malloc'd block holding the file and a NUL, or null (larger than maxSize included).
  uint8_t* (*readFile)(const char* path, size_t* outSize, size_t maxSize) = data_default::ReadFile;

  // ---- the game (its generated code) ----
  // Fills the game record: the embedded image, the variable and function name tables, the
  // generated-routine table, the stack-trace slot. Null: an empty record.
  void (*fillGameInfo)(GameInfo* info) = nullptr;
  // Whether a game end has been requested (a pending room change to the end; rooms). Null:
  // never.
  bool (*gameEndRequested)() = nullptr;

  // ---- window and process ----
  // Open-file dialog; empty text means cancelled.
  std::string (*askForGameFile)() = nullptr;
  void (*messageBox)(const char* text) = nullptr;
  void (*exitProcess)(int code) = data_default::Exit;

  // ---- registration and extensions (the pre-pass) ----
  // Every builtin family and builtin variable, once the general information is read.
  void (*registerBuiltins)() = nullptr;
  bool (*extensionLoadChunk)(const DataChunk& chunk) = nullptr;
  // Loads the first library of the list (full paths) and calls the named function with the
  // text; false when no library loaded.
  bool (*extensionCallDllFunction)(const std::vector<std::string>& files, const char* function,
                                   const char* argument) = nullptr;

  // ---- pass 2 ----
  void (*resetAssetRegistries)() = nullptr;  // sprites .. rooms, in their fixed order
  void (*resetCameras)() = nullptr;          // newer behaviour only
  void (*setupVariables)(const GameInfo* info) = nullptr;  // variable tables and global object
  void (*linkVariableNames)(const GameInfo* info) = nullptr;
  int32_t (*getOrAddInstanceId)(const char* name, int32_t kindOrId) = nullptr;
  int32_t (*addGlobalName)(const char* name) = nullptr;
  void (*afterChunks)() = nullptr;  // fallback texture group, SDF font shaders
  // TXTR: creates the texture record of one page; returns the engine texture id.
  int32_t (*createTexture)(int index, uint32_t flags, uint32_t mipCount, const uint8_t* data,
                           uint32_t dataSize, uint32_t width, uint32_t height,
                           uint32_t group) = nullptr;
  void (*afterTextures)(const std::vector<int32_t>& textureIds) = nullptr;  // group remapping
  void (*setArrayCopyOnWrite)(bool on) = nullptr;
  void (*setDrawColour)(uint32_t colour) = nullptr;

  // ---- shutdown ----
  void (*freePathsAndTimelines)() = nullptr;
};
DataHooks& Data_Hooks();
