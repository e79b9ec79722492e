// The alpha bomber (kind 9): the bomber's heavy relative, which bombards the walls and then the
// players with bursts of thirty grenades and enrages at half health. Its Step clears any push
// before it can act, so no knockback ever moves it, runs scr_alpha_bomber_ai (or stands while
// stunned) and faces the way it moved; Destroy pays the rewards and leaves a corpse (dust after a
// fire death, the flung body after a blade); a car, S. Ravu's swing and a player's blast hurt it
// on every step of contact by rules of its own; Draw adds the white charging glow.
#include "game/scripts/enemy/shooter.h"

using namespace game;
using namespace game::enemy;

void bdl_Object_obj_alpha_bomber_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_alpha_bomber_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::shockcd, 0.0);
  SetMy(self, V::lightningtimer, 0.0);
  SetMy(self, V::delay, 0.0);
  SetMy(self, V::killedbycrit, false);
  SetMy(self, V::killedbyknockback, false);
  SetMy(self, V::loops, 0.0);
  SetMy(self, V::windup, 0.0);
  SetMy(self, V::poison, 0.0);
  SetMy(self, V::enemy_id, 9.0);
  c.Run(bdl_Script_scr_enemy_ini);
  BDL_LINE(2);
  SetMy(self, V::cooldown, 120.0);
  SetMy(self, V::i, 0.0);
  SetMy(self, V::f, 0.0);
  SetMy(self, V::spdbuff, 0.0);
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::inv, 0.0);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  SetMy(self, V::sht_cd, 0.0);
  SetMy(self, V::killedby, 1.0);
  SetMy(self, V::df_money, 500.0);
}

void bdl_Object_obj_alpha_bomber_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_alpha_bomber_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::delay, 1.0);
  BDL_LINE(2);
  if (bdl::Truth(GetGlobal(V::debug))) {
    SetOwn(self, V::speed, 0.0);
    return;
  }
  BDL_LINE(3);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  SubMy(self, V::inv, 1.0);
  if (My(self, V::delay) <= 0.0)
    c.Run(bdl_Script_scr_alpha_bomber_ai);
  else
    c.Run(bdl_Script_scr_knockback);
  BDL_LINE(4);
  FaceMotion(self, bdl::Value(1.0));
}

void bdl_Object_obj_alpha_bomber_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_alpha_bomber_Destroy_0");
  const bdl::Ctx c{self, other};
  PayDeathRewards(self, other, true);
  BDL_LINE(2);
  MaybeGold(self, other, 20, V::g);
  BDL_LINE(3);
  // An explosive death (3) leaves the same corpse as an ordinary one (1).
  const bdl::Value cause = My(self, V::killedby);
  if (cause == 1.0 || cause == 3.0) c.Run(bdl_Script_scr_zuvudo_body);
  if (cause == 2.0) FlingCorpse(self, other);
  if (cause == 4.0) c.Run(bdl_Script_scr_dust);
}

void bdl_Object_obj_alpha_bomber_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_alpha_bomber_Collision_obj_spawned_car");
  RunOverByCar(self, other, true);
}

// S. Ravu's swing: 5 per weapon level times the pierce level plus the level above 1, a stun of 60
// and the flung body should it die of it (through End Step).
void bdl_Object_obj_alpha_bomber_Collision_obj_sward_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_alpha_bomber_Collision_obj_sward_hitbox");
  const bdl::Ctx c{self, other};
  c.Call(F::effect_create_above, bdl::Value(0.0), Own(self, V::x), Own(self, V::y), bdl::Value(0.25),
         bdl::Value(shooter_asset::kRed));
  HurtSound(self, other);
  CreateHere(self, other, shooter_asset::kBlood);
  BDL_LINE(2);
  const bdl::Value level = GetGlobal(V::gunlvl);
  SetMy(self, V::hp, My(self, V::hp) - (level * 5.0 * GetGlobal(V::penlvl) + (level - 1.0)));
  SetMy(self, V::i, Nearest(self, other, shooter_asset::kSwardHitbox));
  SetMy(self, V::delay, 60.0);
  SetMy(self, V::killedby, 2.0);
}

// A player's blast: half its damage, and a stun and a postponed burst of 120 steps.
void bdl_Object_obj_alpha_bomber_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_alpha_bomber_Collision_obj_player_explosion");
  SetMy(self, V::i, Nearest(self, other, shooter_asset::kPlayerExplosion));
  SetMy(self, V::hp, My(self, V::hp) - GetOn(self, other, My(self, V::i), V::damage) / 2.0);
  SetMy(self, V::cooldown, 120.0);
  SetMy(self, V::delay, 120.0);
  HurtSound(self, other);
  BDL_LINE(2);
  DieIfSpent(self, other);
}

void bdl_Object_obj_alpha_bomber_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_alpha_bomber_Draw_0");
  bdl_Object_obj_enemy_Draw_0(self, other);
  BDL_LINE(2);
  DrawWindupGlow(self, other, true);
}
