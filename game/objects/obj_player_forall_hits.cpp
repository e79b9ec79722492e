// The slot-independent player's own collisions: keys are counted, the spread pick-up does nothing,
// a traffic car costs 30 a difficulty level and throws the player when it survives, the edge of
// the play area costs a quarter of the health and always throws it towards the room's centre, and
// an enemy arrow costs 5 a difficulty level with a short knockback pose. None reads an immunity:
// every step of an overlap hits again. The throw is slot one's (scr_hitplayer).
#include "game/objects/slot_one.h"

using namespace game;
using namespace game::player;

void bdl_Object_obj_player_forall_Collision_obj_key(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_forall_Collision_obj_key");
  SlotOneKeys(self, other);
}

void bdl_Object_obj_player_forall_Collision_obj_spread_up(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_forall_Collision_obj_spread_up");
}

void bdl_Object_obj_player_forall_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_forall_Collision_obj_spawned_car");
  AddMy(self, V::regen_cooldown, 60.0);
  SubMy(self, V::hp, 30.0 * GetGlobal(V::difficulty));
  SetMy(self, V::s, false);
  BDL_LINE(4);  // a player the car leaves at 0 or below is not thrown: the death check takes it
  ThrowBack(self, other, 1);
}

void bdl_Object_obj_player_forall_Collision_obj_player_bounds(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_forall_Collision_obj_player_bounds");
  BoundsHit(self, other, 1);
}

void bdl_Object_obj_player_forall_Collision_obj_arrow(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_forall_Collision_obj_arrow");
  AddMy(self, V::regen_cooldown, 60.0);
  SetMy(self, V::cause, 4.0);
  SetMy(self, V::delay, 15.0);
  SubMy(self, V::hp, 5.0 * GetGlobal(V::difficulty));
  SetMy(self, V::inv, 30.0);
}
