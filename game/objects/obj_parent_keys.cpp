// The developer keys F1 to F10 (no F6) of the player parent. Like every obj_parent event each
// runs once per player instance, so with N players a press acts N times.
#include "game/objects/player_events.h"

using namespace game;
using namespace game::player;

namespace {
constexpr int32_t kBossFiveRoom = 23;
}  // namespace

void bdl_Object_obj_parent_KeyPress_112(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_KeyPress_112");
  const bdl::Ctx c{self, other};
  // GameMaker changes rooms only after the running event, so asking once per player for the same
  // room still makes one change.
  c.Call(F::room_goto, RoomRef(kBossFiveRoom));
}

void bdl_Object_obj_parent_KeyPress_113(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_KeyPress_113");
  // A relative change, so two players move the round on by 20.
  SetGlobal(V::rnd, GetGlobal(V::rnd) + 10.0);
}

void bdl_Object_obj_parent_KeyPress_114(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_KeyPress_114");
  // The End Step creates the same object on a full experience bar; here xp is not looked at and no
  // level-up display is made.
  CreateHere(self, other, obj::kLevelUp);
}

void bdl_Object_obj_parent_KeyPress_115(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_KeyPress_115");
  // An absolute value, so the number of players makes no difference.
  SetGlobal(V::rnd, 30.0);
}

void bdl_Object_obj_parent_KeyPress_116(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_KeyPress_116");
  // Two players give 200 million. In sandbox mode the End Step writes its own amount over it.
  SetGlobal(V::gold, GetGlobal(V::gold) + 100000000.0);
}

void bdl_Object_obj_parent_KeyPress_118(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_KeyPress_118");
  SetGlobal(V::grenadegun, true);
}

void bdl_Object_obj_parent_KeyPress_119(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_KeyPress_119");
  // Only the global changes here; a player instance already in the room is not touched.
  SetGlobal(V::p1char, 10.0);
}

void bdl_Object_obj_parent_KeyPress_120(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_KeyPress_120");
  // The level and the switch are reset together, so neither is left set without the other.
  SetGlobal(V::shocklvl, 0.0);
  SetGlobal(V::shockwave, false);
}

void bdl_Object_obj_parent_KeyPress_121(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_parent_KeyPress_121");
  SetGlobal(V::towermod, true);
}
