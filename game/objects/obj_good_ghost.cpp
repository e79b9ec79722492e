// The allied ghost: a possessed ghost's replacement, which steers toward the nearest enemy for
// 240 + 60 x attack level free steps (steps under knockback do not age it), faster the more it is
// hurt, with 10 x difficulty x attack level hit points. Rockets, rocket grenades and, very rarely,
// explosion hitboxes hurt it; its own events hurt nothing. Its death pays a kill, 30 money and 4
// experience, and one time in 76 a gold piece.
#include "game/scripts/enemy/allied.h"

using namespace game;
using namespace game::enemy;

void bdl_Object_obj_good_ghost_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_ghost_Create_0");
  // The allied ground unit's start (its `bomb` is read by nothing here).
  AlliedGroundCreate(self, 10, 240, 1);
}

void bdl_Object_obj_good_ghost_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_ghost_Step_0");
  const bdl::Ctx c{self, other};
  if (AlliedGhostStepStart(self, other)) {
    BDL_LINE(2);
    SubMy(self, V::life, 1.0);
    if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  }
  BDL_LINE(3);
  DieIfSpent(self, other);
}

void bdl_Object_obj_good_ghost_Collision_obj_explosion_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_ghost_Collision_obj_explosion_hitbox");
  RareBlastHit(self, other);
}

void bdl_Object_obj_good_ghost_Collision_obj_rocket_grenade(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_ghost_Collision_obj_rocket_grenade");
  GhostGrenadeHit(self, other);
}

void bdl_Object_obj_good_ghost_Collision_obj_rocket(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_ghost_Collision_obj_rocket");
  GhostRocketHit(self, other, false);
}

void bdl_Object_obj_good_ghost_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_ghost_Destroy_0");
  AlliedGhostRewards(self, other, 30, 4);
}

void bdl_Object_obj_good_ghost_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_good_ghost_Draw_0");
  AlliedStatus(self, other, true);
}
