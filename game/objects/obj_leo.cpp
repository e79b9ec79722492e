// The L.E.O. (kind 21): a rare, tough machine that hunts the players, charges and fires volleys of
// twelve missiles. Its Step runs scr_leoai (or the knockback while stunned) and faces the way it
// moved; a player's blast costs it the blast's whole damage and pushes it away; Destroy pays the
// rewards (no essence) and breaks it into two scraps.
#include "game/scripts/enemy/shooter.h"

using namespace game;
using namespace game::enemy;

void bdl_Object_obj_leo_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_leo_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::df_money, 1000.0);
  SetMy(self, V::lightningtimer, 0.0);
  SetMy(self, V::killedbycrit, false);
  SetMy(self, V::killedbyknockback, false);
  SetMy(self, V::enemy_id, 21.0);
  SetMy(self, V::killedby, 1.0);
  SetMy(self, V::shockcd, 0.0);
  c.Run(bdl_Script_scr_enemy_ini);
  BDL_LINE(2);
  SetMy(self, V::launch, false);
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::cooldown, 1.0);
  SetMy(self, V::i, 0.0);
  SetMy(self, V::dfspd, 3.0);
  SetMy(self, V::spd, My(self, V::dfspd));
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::damage, 1.0);
  SetMy(self, V::fdamage, 1.0);
  SetMy(self, V::gdamage, 1.0);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  SetMy(self, V::bomb, 0.0);
  SetMy(self, V::dfscale, 1.0);
  SetMy(self, V::o, -1.0);
  SetMy(self, V::windup, 0.0);
  SetMy(self, V::delay, 0.0);
  SetMy(self, V::loops, 0.0);
  SetMy(self, V::poison, 0.0);
}

void bdl_Object_obj_leo_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_leo_Step_0");
  ShooterStep(self, other, bdl_Script_scr_leoai, bdl::Value(1.0));
}

// A player's blast: its whole damage and a push away from it; no stun, so unless the L.E.O. is
// already stunned its next AI step clears the push.
void bdl_Object_obj_leo_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_leo_Collision_obj_player_explosion");
  HurtSound(self, other);
  SetMy(self, V::i, Nearest(self, other, shooter_asset::kPlayerExplosion));
  const bdl::Value blast = My(self, V::i);
  SetMy(self, V::hp, My(self, V::hp) - GetOn(self, other, blast, V::damage));
  BDL_LINE(2);
  SetMy(self, V::ynb, (Own(self, V::y) - Get(self, other, blast, V::y)) / 20.0);
  SetMy(self, V::xnb, (Own(self, V::x) - Get(self, other, blast, V::x)) / 20.0);
  BDL_LINE(3);
  DieIfSpent(self, other);
}

void bdl_Object_obj_leo_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_leo_Destroy_0");
  PayDeathRewards(self, other, false);
  BDL_LINE(2);
  ThrowScraps(self, other);
}
