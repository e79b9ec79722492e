// The big ghost (kind 5): a ghost twice the size with three times the hit points, hunting and
// draining as the ghost does, knocked back only while stunned and never in debug mode. It takes
// the ghost's hits from the base's guns and rockets; a possession shot does nothing to it. Its
// death pays the kind's rewards, one time in 76 a gold piece, and while a player exists bursts
// into four ghosts up to 30 px around it, sent at 1 px a step toward the nearest player.
#include "game/scripts/enemy/allied.h"
#include "game/scripts/enemy/shooter.h"

using namespace game;
using namespace game::enemy;

void bdl_Object_obj_big_ghost_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_big_ghost_Create_0");
  GhostCreate(self, other, 5, 75, 2, 0.05);
}

// Pushed only while held; its hit points are tested by what spends them and by the End Step.
void bdl_Object_obj_big_ghost_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_big_ghost_Step_0");
  const bdl::Ctx c{self, other};
  if (GhostStepStart(self, other) == GhostPhase::kHeld) c.Run(bdl_Script_scr_knockback);
}

void bdl_Object_obj_big_ghost_Collision_obj_explosion_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_big_ghost_Collision_obj_explosion_hitbox");
  RareBlastHit(self, other);
}

// Replaces the ghost's conversion: a big ghost cannot be possessed, and the touch changes nothing.
void bdl_Object_obj_big_ghost_Collision_obj_possession(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_big_ghost_Collision_obj_possession");
}

void bdl_Object_obj_big_ghost_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_big_ghost_Destroy_0");
  const bdl::Ctx c{self, other};
  PayDeathRewards(self, other, true);
  MaybeGold(self, other, 75, V::g);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_hurtsound, Sound(allied_asset::kBigGhostDeath));
  BDL_LINE(3);
  GhostBurst(self, other, obj::kGhost);
}

void bdl_Object_obj_big_ghost_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_big_ghost_Draw_0");
  GhostDraw(self, other, true);
}
