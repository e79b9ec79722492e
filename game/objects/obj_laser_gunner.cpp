// The laser gunner ("Lazer Gunner", kind 17): a foot enemy drawn 15 % larger that walks up to the
// nearest player, charges with a shrinking white glow and fires fans of fifteen enemy bullets.
// Its Step keeps its height at its drawing scale, runs scr_laserai (or the knockback while
// stunned) and faces the way it moved; Destroy pays the rewards, its gold and two scraps.
#include "game/scripts/enemy/shooter.h"

using namespace game;
using namespace game::enemy;

void bdl_Object_obj_laser_gunner_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_laser_gunner_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::df_money, 20.0);
  SetMy(self, V::df_gold, 0.0);
  SetMy(self, V::enemy_id, 17.0);
  SetMy(self, V::killedby, 1.0);
  c.Run(bdl_Script_scr_enemy_ini);
  BDL_LINE(2);
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::cooldown, 1.0);
  SetMy(self, V::i, 0.0);
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::damage, 1.0);
  SetMy(self, V::fdamage, 1.0);
  SetMy(self, V::gdamage, 1.0);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  SetMy(self, V::dfscale, 1.15);
  SetMy(self, V::windup, 0.0);
  SetMy(self, V::delay, 0.0);
  SetMy(self, V::loops, 0.0);
  SetMy(self, V::poison, 0.0);
}

void bdl_Object_obj_laser_gunner_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_laser_gunner_Step_0");
  SetOwn(self, V::image_yscale, My(self, V::dfscale));
  BDL_LINE(2);
  ShooterStep(self, other, bdl_Script_scr_laserai, My(self, V::dfscale));
}

void bdl_Object_obj_laser_gunner_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_laser_gunner_Draw_0");
  bdl_Object_obj_enemy_Draw_0(self, other);
  BDL_LINE(2);
  DrawWindupGlow(self, other, true);
}

// Gold: a piece of df_gold when it has one, else one piece of 1 one time in 41.
void bdl_Object_obj_laser_gunner_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_laser_gunner_Destroy_0");
  PayDeathRewards(self, other, true);
  BDL_LINE(2);
  if (My(self, V::df_gold) <= 0.0) {
    MaybeGold(self, other, 40, V::d);
  } else {
    SetMy(self, V::d, CreateHere(self, other, obj::kGoldGet));
    SetOn(self, other, My(self, V::d), V::amount, My(self, V::df_gold));
  }
  BDL_LINE(3);
  ThrowScraps(self, other);
}
