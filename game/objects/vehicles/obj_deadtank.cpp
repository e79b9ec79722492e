// The tank's wreck: it stands for 300 x the health multiplier steps, its health bar counting the
// steps left, while its turret keeps winding up and firing shells at the nearest player within
// 320 px; then it blows up and pays the tank's kill.
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

// enemy_id is set before scr_enemy_ini runs, and Destroy later hands the same kind 8 to the
// experience and essence scripts.
void bdl_Object_obj_deadtank_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deadtank_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::shockcd, 0.0);
  SetMy(self, V::lightningtimer, 0.0);
  SetMy(self, V::enemy_id, 8.0);
  SetMy(self, V::poison, 0.0);
  SetMy(self, V::range, 320.0);
  SetGlobal(V::prevrnd, GetGlobal(V::rnd));
  SetMy(self, V::i, 0.0);
  SetMy(self, V::dir, 1.0);
  SetOwn(self, V::image_xscale, 1.5);
  SetOwn(self, V::image_yscale, 1.5);
  BDL_LINE(2);
  // The turret is set up with a fixed 2.0, not with the 1.5 scale just given to the body.
  TurretSetUp(self, bdl::Value(2.0));
  SetMy(self, V::df_money, 1000.0);
  BDL_LINE(3);
  SetMy(self, V::delay, 0.0);
  SetMy(self, V::smokecd, 0.0);
  SetMy(self, V::dfscale, 2.0);
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::s, 0.0);
  BDL_LINE(4);
  c.Run(bdl_Script_scr_enemy_ini);
}

void bdl_Object_obj_deadtank_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deadtank_Step_0");
  const bdl::Ctx c{self, other};
  // One point of hp goes each step, so any other loss of hp brings the blast forward. With 300
  // left, the 300th step from here destroys the wreck.
  SubMy(self, V::hp, 1.0);
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
  SetOwn(self, V::depth, -10.0);
}

void bdl_Object_obj_deadtank_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deadtank_Draw_0");
  // The shooting script is handed over in the Draw event, not in Step, so the turret depends on
  // the wreck being drawn.
  TurretDraw(self, other, {bdl_Script_scr_tankshootnormal, vehicle_asset::kTankTurret, HealthBar::kCountdown});
}

void bdl_Object_obj_deadtank_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deadtank_Destroy_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::audio_play_sound, Sound(vehicle_asset::kExplosionSound), bdl::Value(1.0), Bool(false));
  BDL_LINE(2);
  SetMy(self, V::i, enemy::CreateHere(self, other, vehicle_asset::kExplosion));
  BDL_LINE(3);
  c.Run(bdl_Script_uc_shake);
  c.Run(bdl_Script_uc_flash);
  BDL_LINE(4);
  const bdl::Value blast = My(self, V::i);
  Set(self, other, blast, V::image_yscale, 3.0);
  Set(self, other, blast, V::image_xscale, 3.0);
  // The factor applies to the damage the explosion holds once created, so this must follow
  // CreateHere: a damage of 10 would become 80.
  SetOn(self, other, blast, V::damage, GetOn(self, other, blast, V::damage) * 8.0);
  BDL_LINE(5);
  SetGlobal(V::kills, GetGlobal(V::kills) + 1.0);
  BDL_LINE(6);
  c.Run(bdl_Script_scr_money_drop, My(self, V::df_money));
  c.Run(bdl_Script_scr_xpfromenemy, My(self, V::enemy_id));
  c.Run(bdl_Script_scr_essenceFromEnemy, My(self, V::enemy_id));
  BDL_LINE(7);
  // irandom includes its upper bound, so 0 to 15 gives sixteen results and a coin one time in 16.
  if (c.Call(F::irandom, bdl::Value(15.0)) == 15.0) {
    SetMy(self, V::g, enemy::CreateHere(self, other, obj::kGoldGet));
    SetOn(self, other, My(self, V::g), V::amount, 1.0);
  }
  BDL_LINE(8);
  c.Run(bdl_Script_scr_addEnemyDeathCount);
}
