// The room changes of the game family (listed in its table, runtime/world/instances/
// game_builtins.cpp, between the activation builtins and game_end): room_goto and its kin, the
// room order, and game_restart. Each only records the request; the frame loop acts on it between
// frames (room_change.h).
#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/core/debug_messages.h"
#include "runtime/world/instances/game_builtin_routines.h"
#include "runtime/world/instances/game_builtins.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"

namespace {
int32_t RoomArgument(RValue* args, int i) {
  return Arg_GetAssetIndex(args, i, REFTYPE_ROOM, Room_GetCount(), nullptr, true);
}
}  // namespace

void F_RoomGoto(RValue&, CInstance*, CInstance*, int, RValue* args) { Room_Goto(RoomArgument(args, 0)); }
void F_RoomRestart(RValue&, CInstance*, CInstance*, int, RValue*) { Room_Goto(Room_CurrentIndex()); }
void F_RoomGotoNext(RValue&, CInstance*, CInstance*, int, RValue*) { Game_RoomGotoNext(); }
void F_RoomGotoPrevious(RValue&, CInstance*, CInstance*, int, RValue*) { Room_GotoPrevious(); }
void F_RoomNext(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Builtin_ResultReal(result, Room_Next(RoomArgument(args, 0)));
}
void F_RoomPrevious(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Builtin_ResultReal(result, Room_Previous(RoomArgument(args, 0)));
}
void F_GameRestart(RValue&, CInstance*, CInstance*, int, RValue*) { Game_Restart(); }

void Game_Restart() {
  if (Debug_NotificationsEnabled()) Debug_QueueMessage(2, "Game restarted");
  Game_RequestRestart();
}
void Game_RoomGotoNext() { Room_GotoNext(); }
