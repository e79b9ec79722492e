// The rollback builtins: options that must come before a game is created, creating, starting
// and leaving a game, inputs, player information and preferences. Their errors are reports after
// which the game goes on (the builtin does what is left of it, or nothing more).
#include "runtime/rollback/rollback_builtins.h"

#include <cstring>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/methods.h"
#include "runtime/core/console.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/variable_ids.h"
#include "runtime/net/rollback_services.h"
#include "runtime/rollback/inputs.h"
#include "runtime/rollback/rollback_report.h"
#include "runtime/rollback/rollback_runtime.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/world/instances/instance.h"

namespace {

RollbackRuntime& RT() { return Rollback_Runtime(); }

// The options that only count before a game exists report this and do nothing afterwards.
bool TooLate(const char* name) {
  // Both rollback_create_game and rollback_join_game lead to this flag, and it does not depend on
  // whether the game is running yet.
  if (!RT().gameCreated) return false;
  Rollback_Report("%s must be called before rollback_create_game and rollback_join_game.", name);
  return true;
}

// Gives null for a missing argument, a value that is no object, a null object or an object of
// another kind. The callers then do nothing and report nothing.
TdObjectBase* StructArg(int argc, RValue* args, int i) {
  return argc > i && args[i].Kind() == VALUE_OBJECT && args[i].pObj && args[i].pObj->objectKind == OBJECT_KIND_STRUCT
             ? args[i].pObj
             : nullptr;
}

void B_use_manual_start(RValue&, CInstance*, CInstance*, int, RValue*) {
  if (!TooLate("rollback_use_manual_start")) RT().manualStart = true;
}
void B_use_late_join(RValue&, CInstance*, CInstance*, int, RValue*) {
  if (!TooLate("rollback_use_late_join")) RT().lateJoinOption = true;
}
void B_chat(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (RT().sessionType == kSessionMultiplayer && !RT().connected) {
    Rollback_Report("Could not call rollback_chat before fully connected to the game. Try waiting for the "
                 "rollback_game_info event.");
    return;
  }
  if (argc > 0) TdGS(args, 0);
  if (argc > 1) TdGI32(args, 1);
}
void B_use_player_prefs(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (TooLate("rollback_use_player_prefs")) return;
  // The option is on from here even if the preferences turn out too large. Without an argument the
  // default preferences stay as they were.
  RT().usePrefs = true;
  if (argc > 0 && !RollbackPlayerPrefs_FromValue(RT().defaultPrefs, args[0]))
    Rollback_Report("rollback_use_player_prefs: the preferences take more than %u bytes.", kRollbackPrefsMaxBytes);
}
void B_set_player_prefs(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  RollbackRuntime& rt = RT();
  // A missing rollback_use_player_prefs is only reported and the call goes on; a running game,
  // checked next, ends it.
  if (!rt.usePrefs) Rollback_Report("rollback_use_player_prefs must be called before rollback_set_player_prefs.");
  if (rt.running) {
    Rollback_Report("rollback_set_player_prefs has to be called before rollback_start_game.");
    return;
  }
  RollbackPlayerPrefs record;
  RValue none;
  none.ConstructUndefined();
  const bool fits = RollbackPlayerPrefs_FromValue(record, argc > 0 ? args[0] : none);
  // Nobody can take the preferences yet, so they are kept as the default, which the listener hands
  // to the session on event 1009. A value that does not fit leaves the earlier default in place.
  if (!rt.session || (rt.sessionType == kSessionMultiplayer && !rt.connected)) {
    if (fits) rt.defaultPrefs = record;
    else Rollback_Report("rollback_set_player_prefs failed to set the preferences.");
    return;
  }
  // A value past the record's size goes to the back end as it is, which refuses it (14).
  RollbackBytes oversized;
  if (!fits) {
    RollbackWriter writer;
    writer.WriteValue(oversized, nullptr, argc > 0 ? args[0] : none);
  }
  // Both buffers live until the function returns, so the pointer holds for the whole
  // SetPlayerPrefs call.
  const uint8_t* data = fits ? record.data.data() : oversized.data.data();
  const int32_t size = fits ? int32_t(record.size) : int32_t(oversized.Size());
  if (rt.session->SetPlayerPrefs(data, size) != kRollbackOk)
    Rollback_Report("rollback_set_player_prefs failed to set the preferences.");
}
void B_get_player_prefs(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RollbackRuntime& rt = RT();
  if (!rt.usePrefs) Rollback_Report("rollback_use_player_prefs must be called before rollback_get_player_prefs.");
  const int32_t player = argc > 0 ? TdGI32(args, 0) : rt.localPlayerId;
  RollbackPlayerPrefs none;
  const RollbackPlayerPrefs* record = &none;
  // The prefs table is filled by event 1014, so before the connection the local player's own
  // values are read from the default. A player without a record gets the empty one converted.
  if (rt.sessionType == kSessionMultiplayer && !rt.connected && player == rt.localPlayerId && rt.defaultPrefs.valid) {
    record = &rt.defaultPrefs;
  } else {
    auto it = rt.prefs.find(player);
    if (it != rt.prefs.end()) record = &it->second;
  }
  RollbackPlayerPrefs_ToValue(*record, &result);
}
void B_define_player(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  const int32_t object = argc > 0 ? TdGI32(args, 0) : -1;
  // Naming the same object again is allowed after the game is created, so its layer can still be
  // changed; a different object is refused.
  if (object != RT().playerObject && TooLate("rollback_define_player")) return;
  // Anything but a string leaves the previous layer in force.
  if (argc > 1 && args[1].Kind() == VALUE_STRING) RT().playerLayer = TdGS(args, 1);
  RT().playerObject = object;
}
void B_define_input(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (TooLate("rollback_define_input")) return;
  if (TdObjectBase* s = StructArg(argc, args, 0)) Rollback_DefineInput(s);
}
void B_define_mock_input(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (TooLate("rollback_define_mock_input")) return;
  // A struct at index 1 implies that argument 0 exists, so it can be read without a check of its
  // own.
  if (TdObjectBase* s = StructArg(argc, args, 1)) Rollback_DefineMockInput(int32_t(TdGR(args, 0)), s);
}
void B_input_delay(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  // The value is stored even without a session, and event 1009 passes it on later. With a session
  // it also goes there at once; the peer back end caps it at 32 frames and refuses it once the
  // first frame has run.
  RT().inputDelay = argc > 0 ? TdGI32(args, 0) : 0;
  if (RT().session) RT().session->SetInputDelay(RT().inputDelay);
}
void B_extra_latency(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  RT().extraLatency = argc > 0 ? TdGI32(args, 0) : 0;
  if (RT().session) RT().session->SetExtraLatency(RT().extraLatency);
}
void B_create_game(RValue&, CInstance* self, CInstance*, int argc, RValue* args) {
  const int32_t players = argc > 0 ? TdGI32(args, 0) : 0;
  const bool syncTest = argc > 1 && TdGB(args, 1);
  if (argc > 2) TdGS(args, 2);
  // The third argument tells Rollback_CreateGame that the script left the sync test choice out,
  // which `syncTest` alone cannot show, being false in both cases.
  Rollback_CreateGame(players, syncTest, argc <= 1, self);
}
void B_join_game(RValue& result, CInstance*, CInstance*, int, RValue*) {
  // The value is written as a real 0 and then retagged as a boolean. The order matters, because
  // SetReal sets the kind as well.
  result.SetReal(0);
  result.kind = VALUE_BOOL;
  // From here on the options guarded by TooLate are refused, just as after rollback_create_game.
  RT().gameCreated = true;
  g_RollbackActive = true;
  CollisionTree_ExcludeManaged();
  Random_SeedReadOnly = true;
  DebugConsole().Output("Warning: rollback_join_game joins peer games only through a peer session; nothing was "
                        "joined.\n");
}
void B_start_game(RValue&, CInstance*, CInstance*, int, RValue*) {
  // `running` is set by the listener on event 1003, not here. Once it is set, further calls do
  // nothing.
  if (RT().session && !RT().running) RT().session->StartGame();
}
void B_leave_game(RValue&, CInstance*, CInstance*, int, RValue*) {
  // Takes the same steps as the listener does for event 1012, but no rollback event is performed
  // for the game. gameCreated is not reset here.
  g_RollbackActive = false;
  CollisionTree_IncludeManaged();
  RT().gameEnded = true;
  RT().running = false;
}

// The player of rollback_get_input and rollback_get_info: the argument, else self's player_id.
bool PlayerOf(const char* builtin, CInstance* self, int argc, RValue* args, int32_t* player) {
  // An explicit argument wins even when self has a player_id of its own.
  if (argc > 0) {
    *player = TdGI32(args, 0);
    return true;
  }
  RValue* v = self ? self->FindOwnMemberByName("player_id") : nullptr;
  // Without a usable player_id the error is reported and player 0 is used. The result is true on
  // every path, so the callers rely on `player` alone and carry on.
  if (!v || v->Kind() == VALUE_UNSET) {
    Rollback_Report("Could not find player_id on this instance, you need to pass it in to %s().", builtin);
    *player = 0;
    return true;
  }
  *player = v->AsInt32();
  return true;
}

void B_get_input(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  // The struct is made before the checks, so a script that asks too early still gets an empty
  // struct instead of no value.
  Struct_CreateValue(&result);
  if (!RT().running) {
    Rollback_Report("Do not read player input before the game has started. Call to rollback_get_input().");
    return;
  }
  int32_t player = 0;
  PlayerOf("rollback_get_input", self, argc, args, &player);
  Rollback_GetInput(player, RT().sessionType == kSessionSyncTest, &result);
}
void B_get_info(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  TdObjectBase* s = Struct_CreateValue(&result);
  if (!RT().running) {
    Rollback_Report("Do not read player info before the game has started. Call to rollback_get_info().");
    return;
  }
  int32_t player = 0;
  PlayerOf("rollback_get_info", self, argc, args, &player);
  RollbackRuntime& rt = RT();
  // Ids count from 0: with a playerCount of 2, only 0 and 1 pass.
  if (player < 0 || player >= rt.playerCount) {
    Rollback_Report("Info player_id %d is out of range.", player);
    return;
  }
  auto it = rt.info.find(player);
  if (it == rt.info.end()) {
    // A lone player or a sync test may have no info records, so a name is made up, such as "local
    // player 0", and the other members stay unset. In other games a missing record is reported.
    if (rt.playerCount == 1 || rt.sessionType == kSessionSyncTest)
      s->SetMemberString("player_name", ("local player " + std::to_string(player)).c_str(), MEMBER_ATTR_ALL);
    else Rollback_Report("Failed to get user info for player_id %d.", player);
    return;
  }
  const RollbackPlayerInfo& info = it->second;
  s->SetMemberString("player_name", info.name.c_str(), MEMBER_ATTR_ALL);
  s->SetMemberString("player_avatar_url", info.avatarUrl.c_str(), MEMBER_ATTR_ALL);
  s->SetMemberReal("player_avatar_sprite", info.avatarSprite, MEMBER_ATTR_ALL);
  s->SetMemberString("player_type", info.guest ? "Guest" : "User", MEMBER_ATTR_ALL);
  s->SetMemberString("player_user_id", info.userId.c_str(), MEMBER_ATTR_ALL);
}
void B_use_random_input(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  // Without an argument this turns random input off, whereas rollback_display_events without one
  // turns its option on.
  RT().randomInput = argc > 0 && TdGB(args, 0);
  if (RT().session) RT().session->SetRandomInput(RT().randomInput);
}
void B_display_events(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  RT().displayEvents = argc > 0 ? TdGB(args, 0) : true;
}
void B_sync_on_frame(RValue& result, CInstance*, CInstance*, int, RValue*) {
  bool ok = false;
  if (RT().session) {
    // The peer back end refuses the mark before the game runs and while either input of the frame
    // is missing, so false can mean "not yet". The request flag is cleared either way, but without
    // a session it is left alone.
    ok = RT().session->MarkSyncFrame(false) == kRollbackOk;
    RT().syncRequested = false;
  }
  result.SetReal(ok ? 1 : 0);
  result.kind = VALUE_BOOL;
}

// The handlers repeat these names as literals in their error messages, so a renamed entry needs
// its messages changed too.
const BuiltinFunctionEntry kRollback[] = {
    {"rollback_use_manual_start", B_use_manual_start, 0},
    {"rollback_use_late_join", B_use_late_join, 0},
    {"rollback_chat", B_chat, 2},
    {"rollback_use_player_prefs", B_use_player_prefs, 1},
    {"rollback_set_player_prefs", B_set_player_prefs, 1},
    {"rollback_get_player_prefs", B_get_player_prefs, 1},
    {"rollback_define_player", B_define_player, 1},
    {"rollback_define_input", B_define_input, 1},
    {"rollback_define_mock_input", B_define_mock_input, 1},
    {"rollback_define_input_frame_delay", B_input_delay, 1},
    {"rollback_define_extra_network_latency", B_extra_latency, 1},
    {"rollback_create_game", B_create_game, 1},
    {"rollback_join_game", B_join_game, 1},
    {"rollback_start_game", B_start_game, 1},
    {"rollback_leave_game", B_leave_game, 1},
    {"rollback_get_input", B_get_input, 1},
    {"rollback_get_info", B_get_info, 1},
    {"rollback_use_random_input", B_use_random_input, 1},
    {"rollback_display_events", B_display_events, 1},
    {"rollback_sync_on_frame", B_sync_on_frame, 1},
};

}  // namespace

void Rollback_RegisterBuiltins() { BuiltinFunction_RegisterTable(kRollback); }
