// The Boss Tank's wreck: it keeps winding up and firing cannonballs at the nearest player within
// 200 px while its orange bar counts 1500 steps down; then a blast of scale 6 with eight times the
// explosion's damage, a camera shake and flash, and the Boss Tank's rewards: one kill, the
// experience and essence of kind 13, and gold (the tank's df_gold, or 3).
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

void bdl_Object_obj_deadbosstank_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deadbosstank_Create_0");
  BDL_LINE(1);
  BossTankOpening(self, other);
  SetMy(self, V::damage, 10.0);
  SetMy(self, V::dfscale, 2.0);
  SetMy(self, V::i, 0.0);
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::dir, 1.0);
  SetOwn(self, V::image_xscale, 2.0);
  SetOwn(self, V::image_yscale, 2.0);
  BDL_LINE(4);
  TurretSetUp(self, Own(self, V::image_xscale));
  BDL_LINE(5);
  SetMy(self, V::lightningtimer, 0.0);
  SetMy(self, V::shockcd, 0.0);
  SetMy(self, V::damage, 1.0);
  SetMy(self, V::hp, 1500.0);
  SetMy(self, V::maxhp, 1500.0);
  SetMy(self, V::poison, 0.0);
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::s, 60.0);
}

void bdl_Object_obj_deadbosstank_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deadbosstank_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::hp, 1.0);
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
  SetOwn(self, V::depth, -10.0);
}

void bdl_Object_obj_deadbosstank_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deadbosstank_Draw_0");
  TurretDraw(self, other, {bdl_Script_scr_tankshoot, vehicle_asset::kBossTurret, HealthBar::kCountdown});
}

void bdl_Object_obj_deadbosstank_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deadbosstank_Destroy_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::audio_play_sound, Sound(vehicle_asset::kExplosionSound), bdl::Value(1.0), Bool(false));
  BDL_LINE(2);
  c.Run(bdl_Script_uc_shake);
  c.Run(bdl_Script_uc_flash);
  BDL_LINE(3);
  SetMy(self, V::i, enemy::CreateHere(self, other, vehicle_asset::kExplosion));
  const bdl::Value blast = My(self, V::i);
  Set(self, other, blast, V::image_yscale, 6.0);
  Set(self, other, blast, V::image_xscale, 6.0);
  SetOn(self, other, blast, V::damage, GetOn(self, other, blast, V::damage) * 8.0);
  BDL_LINE(4);
  SetGlobal(V::kills, GetGlobal(V::kills) + 1.0);
  BDL_LINE(5);
  c.Run(bdl_Script_scr_xpfromenemy, My(self, V::enemy_id));
  c.Run(bdl_Script_scr_essenceFromEnemy, My(self, V::enemy_id));
  BDL_LINE(6);
  if (My(self, V::df_gold) > 0.0) {
    SetMy(self, V::d, enemy::CreateHere(self, other, obj::kGoldGet));
    SetOn(self, other, My(self, V::d), V::amount, My(self, V::df_gold));
  } else {
    SetMy(self, V::g, enemy::CreateHere(self, other, obj::kGoldGet));
    SetOn(self, other, My(self, V::g), V::amount, 3.0);
  }
  BDL_LINE(7);
  c.Run(bdl_Script_scr_addEnemyDeathCount);
}
