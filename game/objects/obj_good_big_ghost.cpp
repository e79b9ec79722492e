// The allied big ghost: built like the allied ghost, with five times its hit points (50 x
// difficulty x attack level), steering toward the nearest enemy faster the more it is hurt, but
// never ageing: it lasts until its hit points run out, and only its hits test them. A rocket takes
// 3 x the rocket level with no least amount. Its death pays a kill, 69 money and 20 experience,
// one time in 76 a gold piece, and while a player exists releases four allied ghosts around it.
// No event of the game makes one.
#include "game/scripts/enemy/allied.h"

using namespace game;
using namespace game::enemy;

void bdl_Object_obj_good_big_ghost_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_big_ghost_Create_0");
  // The lifetime is set as the allied ghost's is, and read by none of its events.
  AlliedGroundCreate(self, 50, 120, 1);
}

// No ageing and no test of its hit points here.
void bdl_Object_obj_good_big_ghost_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_big_ghost_Step_0");
  AlliedGhostStepStart(self, other);
}

void bdl_Object_obj_good_big_ghost_Collision_obj_explosion_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_big_ghost_Collision_obj_explosion_hitbox");
  RareBlastHit(self, other);
}

void bdl_Object_obj_good_big_ghost_Collision_obj_rocket_grenade(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_big_ghost_Collision_obj_rocket_grenade");
  GhostGrenadeHit(self, other);
}

void bdl_Object_obj_good_big_ghost_Collision_obj_rocket(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_big_ghost_Collision_obj_rocket");
  GhostRocketHit(self, other, false, RocketFloor::kNone);
}

void bdl_Object_obj_good_big_ghost_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_big_ghost_Destroy_0");
  AlliedGhostRewards(self, other, 69, 20);
  BDL_LINE(3);
  GhostBurst(self, other, allied_asset::kGoodGhost);
}

void bdl_Object_obj_good_big_ghost_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_big_ghost_Draw_0");
  AlliedStatus(self, other, false);
}
