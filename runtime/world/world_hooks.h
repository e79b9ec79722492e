// What the world needs of the areas above it, as one table: the assignment of a variable and the
// global variables' saved block, the profiler, the game control of the shell, the frame's
// drawing and the input state. The game speed, the frame timer, sleeping and the scheduler
// resolution are the game clock's (runtime/clock/game_clock.h), read directly. Everything the running room holds is the world's own and is called
// directly. Only the shell's start-up fills the table (tests may replace entries). Every entry
// starts at null: without the area above, the caller does without.
#pragma once
#include <cstdint>

class CInstance;
class IBuffer;
struct CRoom;
struct CTilemapElement;
struct RValue;


struct WorldHooks {
  // ---- variables ----
  // Writes an instance's variable by id as an assignment in a script does (builtin variables
  // through their setters; variables). Null: a creation struct's values are not applied.
  bool (*setVariable)(CInstance* inst, int32_t varId, RValue* value) = nullptr;

  // The global variables' block of a saved game, and reading it back (false, nothing changed,
  // when the saved set does not match the game's). Null: saved games hold no globals block and
  // refuse to load.
  void (*saveGlobals)(IBuffer* buffer) = nullptr;
  bool (*loadGlobals)(IBuffer* buffer) = nullptr;

  // ---- game control (shell) ----
  // game_change: a new runner for the game in the working folder with the parameters; this one
  // ends once it runs. Null: nothing happens.
  void (*changeGame)(const char* workingFolder, const char* parameters) = nullptr;

  // ---- the frame's drawing ----
  // draw_tile and draw_tilemap: one tile of a tileset (its mirror, flip and turn bits honoured)
  // or a whole tilemap at a place and depth of the script's choosing, into the current view.
  void (*drawTile)(int32_t tileset, uint32_t tileData, int32_t frame, float x, float y, float depth) = nullptr;
  void (*drawTilemap)(CTilemapElement* element, float x, float y, float depth) = nullptr;
  // The effect layers' hook named `hook` ("room_start", "room_end") on every effect layer of the
  // room (visible ones only when asked).
  void (*effectLayerHook)(const char* hook, CRoom* room, bool visibleOnly) = nullptr;
};
WorldHooks& World_Hooks();
