/*
 * Ends the game in two steps: the data file's game-end code, then the request that stops the
 * program. One flag is up only while that code runs; the other stays up, so later requests go
 * straight to Game_RequestEnd.
 */
#include "runtime/world/instances/game_end.h"

#include <memory>

#include "runtime/code/code_unit.h"
#include "runtime/core/objects/gc.h"
#include "runtime/data/load_game.h"
#include "runtime/world/rooms/room_change.h"

namespace {
bool g_ending = false;
bool g_endCodeDone = false;
int32_t g_exitCode = 0;
}  // namespace

bool Run_GameEnding() { return g_ending; }
int32_t& Run_ExitCode() { return g_exitCode; }
void Run_ResetGameEnd() {
  g_ending = false;
  g_endCodeDone = false;
  g_exitCode = 0;
}

void Run_RequestGameEnd() {
  {
    // Cleared however the game-end code ends.
    struct EndingScope {
      EndingScope() { g_ending = true; }
      ~EndingScope() { g_ending = false; }
    } scope;
    if (!g_endCodeDone) {
      // Set before the loop, so a request made by the game-end code itself cannot start the list
      // again.
      g_endCodeDone = true;
      auto* global = reinterpret_cast<CInstance*>(GC_GlobalObject());
      for (int32_t index : LoadGame_State().gameEndCode) {
        std::unique_ptr<CCode> code(new CCode(index, 0));
        RValue result;
        result.ConstructUndefined();
        Code_ExecuteOrReport(global, global, code.get(), &result, 0);
        RValue::FreeIfOwning(result);
      }
    }
  }
  Game_RequestEnd();
}
