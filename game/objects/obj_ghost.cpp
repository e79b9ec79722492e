// The ghost (kind 4): a floating enemy that drifts at the nearest player, wavering, faster the more
// it is hurt; players touching it are drained once it is down to three quarters of its health (the
// players' own collision event). It takes the enemy parent's hits but its own from the base's
// guns (no defense multiplier, a tenth more per generator level), rockets, rocket grenades and,
// very rarely, explosion hitboxes; a possession shot turns it into an allied ghost. Its death
// pays its rewards with a death sound and no remains, and one time in 91 a gold piece.
#include "game/scripts/enemy/allied.h"
#include "game/scripts/enemy/shooter.h"

using namespace game;
using namespace game::enemy;

namespace {

// A base gun's bullet on a ghost: its damage, the splash and the hit sound restarted; the tower's
// bullet first ends a ghost already spent.
void GhostGunHit(CInstance* self, CInstance* other, V level, const double (&factors)[9], bool testFirst) {
  DefenseBulletDamage(self, level, factors, bdl::Value(1.0), 0.1);
  if (testFirst) DieIfSpent(self, other);
  SubMy(self, V::hp, My(self, V::gdamage));
  CreateHere(self, other, allied_asset::kBlood);
  HurtSound(self, other);
  DieIfSpent(self, other);
}

}  // namespace

void bdl_Object_obj_ghost_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_Create_0");
  GhostCreate(self, other, 4, 30, 1, 0.005);
}

void bdl_Object_obj_ghost_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_Step_0");
  const bdl::Ctx c{self, other};
  GhostStepStart(self, other);
  BDL_LINE(2);
  // Pushed in every step, in debug mode too.
  c.Run(bdl_Script_scr_knockback);
  DieIfSpent(self, other);
}

void bdl_Object_obj_ghost_Collision_obj_explosion_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_Collision_obj_explosion_hitbox");
  RareBlastHit(self, other);
}

void bdl_Object_obj_ghost_Collision_obj_rocket_grenade(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_Collision_obj_rocket_grenade");
  GhostGrenadeHit(self, other);
}

void bdl_Object_obj_ghost_Collision_obj_rocket(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_Collision_obj_rocket");
  GhostRocketHit(self, other, true);
}

void bdl_Object_obj_ghost_Collision_obj_machinebullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_Collision_obj_machinebullet");
  GhostGunHit(self, other, V::machinelvl, kMachineGunFactors, false);
}

void bdl_Object_obj_ghost_Collision_obj_towerbullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_Collision_obj_towerbullet");
  GhostGunHit(self, other, V::gunmanlvl, kGunmanFactors, true);
}

void bdl_Object_obj_ghost_Collision_obj_possession(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_Collision_obj_possession");
  const bdl::Ctx c{self, other};
  CreateHere(self, other, allied_asset::kBlood);
  HurtSoundCopy(self, other);
  CreateHere(self, other, allied_asset::kGoodGhost);
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_ghost_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_Destroy_0");
  const bdl::Ctx c{self, other};
  PayDeathRewards(self, other, true);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_hurtsound, Sound(allied_asset::kGhostDeath));
  MaybeGold(self, other, 90, V::g);
}

void bdl_Object_obj_ghost_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ghost_Draw_0");
  GhostDraw(self, other, false);
}
