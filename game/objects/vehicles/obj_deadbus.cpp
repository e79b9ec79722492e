// The bus's wreck (kind 16): it stands for 1000 steps, its countdown shown rounded, throwing ten
// pairs of sparks and smoke every 30 steps, and then goes up in two hundred explosions spread
// evenly over 241 x 241 whole-pixel offsets, paying the bus kind's 500 experience, its statistics
// and one time in 26 a gold coin, but no money and no kill for the round.
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

void bdl_Object_obj_deadbus_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deadbus_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::shockcd, 0.0);
  SetMy(self, V::lightningtimer, 0.0);
  SetMy(self, V::hp, 1000.0);
  SetMy(self, V::maxhp, 1000.0);
  SetMy(self, V::poison, 0.0);
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::enemy_id, 16.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_enemy_ini);
}

void bdl_Object_obj_deadbus_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deadbus_Step_0");
  WreckStep(self, other, V::cooldown, {.pairs = 10, .spread = 60, .yShare = 0.5, .sparkSize = 4});
}

void bdl_Object_obj_deadbus_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deadbus_Draw_0");
  WreckDraw(self, other, true);
}

void bdl_Object_obj_deadbus_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deadbus_Destroy_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::audio_play_sound, Sound(vehicle_asset::kExplosionSound), bdl::Value(1.0), Bool(false));
  BDL_LINE(2);
  const bdl::Value lo(-120.0), hi(120.0);
  for (int n = 0; n < 200; ++n) {
    SetMy(self, V::i, enemy::CreateHere(self, other, vehicle_asset::kExplosion));
    const bdl::Value blast = My(self, V::i);
    SetOn(self, other, blast, V::life, 20.0);
    Set(self, other, blast, V::x, Get(self, other, blast, V::x) + c.Call(F::irandom_range, lo, hi));
    Set(self, other, blast, V::y, Get(self, other, blast, V::y) + c.Call(F::irandom_range, lo, hi));
  }
  BDL_LINE(3);
  c.Run(bdl_Script_scr_xpfromenemy, My(self, V::enemy_id));
  c.Run(bdl_Script_scr_essenceFromEnemy, My(self, V::enemy_id));
  BDL_LINE(4);
  if (c.Call(F::irandom, bdl::Value(25.0)) == 25.0) {
    SetMy(self, V::g, enemy::CreateHere(self, other, obj::kGoldGet));
    SetOn(self, other, My(self, V::g), V::amount, 1.0);
  }
  BDL_LINE(5);
  c.Run(bdl_Script_scr_addEnemyDeathCount);
}
