// The floor tiles. The wooden floor catches fire: every step of contact with a molotov fire patch
// wears its burn resistance down, and once that is spent it burns for good, spreading fire every
// 60 Steps (scr_fire_spread, which also costs it hit points) until it breaks; a player's
// explosion takes its damage off the floor too. The stone floor has the same events but cannot
// burn and takes nothing from explosions. A broken floor leaves a rubble piece of its material.
#include "game/scripts/walls/walls.h"

using namespace game;
using namespace game::walls;

namespace {

void StartFloor(CInstance* self, bool canBurn) {
  SetOwn(self, V::depth, 100.0);
  SetMy(self, V::canBurn, canBurn);
  SetMy(self, V::burnHp, 180.0);
  SetMy(self, V::burnTimer, 60.0);
  SetMy(self, V::hp, 60.0);
}

// The timer runs down burning or not; a burning floor spreads when it has run out; a spent floor
// breaks.
void FloorStep(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SubMy(self, V::burnTimer, 1.0);
  if (My(self, V::burnHp) <= 0.0 && My(self, V::burnTimer) <= 0.0) c.Run(bdl_Script_scr_fire_spread);
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
}

}  // namespace

void bdl_Object_obj_floor_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_floor_Create_0");
  StartFloor(self, true);
}

void bdl_Object_obj_floor_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_floor_Step_0");
  FloorStep(self, other);
}

void bdl_Object_obj_floor_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_floor_Destroy_0");
  LeaveRubble(self, other, wall_asset::kWallWoodPart);
}

void bdl_Object_obj_floor_Collision_obj_molitov_fire(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_floor_Collision_obj_molitov_fire");
  Singe(self);
}

void bdl_Object_obj_floor_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_floor_Collision_obj_player_explosion");
  HitByNearest(self, other, V::l, wall_asset::kPlayerExplosion, 1.0);
}

void bdl_Object_obj_floorstone_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_floorstone_Create_0");
  StartFloor(self, false);
}

void bdl_Object_obj_floorstone_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_floorstone_Step_0");
  FloorStep(self, other);
}

void bdl_Object_obj_floorstone_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_floorstone_Destroy_0");
  LeaveRubble(self, other, wall_asset::kStonePart);
}

void bdl_Object_obj_floorstone_Collision_obj_molitov_fire(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_floorstone_Collision_obj_molitov_fire");
  Singe(self);
}
