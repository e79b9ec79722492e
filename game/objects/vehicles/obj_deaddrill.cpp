// The omega drill's wreck: it stands for 500 steps, its countdown shown unrounded, throwing three
// pairs of sparks and smoke every 30 steps, and then bursts into a hundred explosions over a
// 240 x 240 px square around it and pays one more kill, 100 money, 60 experience and, one time in
// 16, a gold with a gold coin.
#include "game/scripts/enemy/allied.h"
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

void bdl_Object_obj_deaddrill_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deaddrill_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::shockcd, 0.0);
  SetMy(self, V::lightningtimer, 0.0);
  SetMy(self, V::hp, 500.0);
  SetMy(self, V::maxhp, 500.0);
  SetMy(self, V::poison, 0.0);
  SetMy(self, V::s, 0.0);
  SetMy(self, V::df_money, 100.0);
  SetMy(self, V::cooldown, 0.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_offset);
}

void bdl_Object_obj_deaddrill_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deaddrill_Step_0");
  WreckStep(self, other, V::s, {.pairs = 3, .spread = 20, .yShare = 1, .sparkSize = 3});
}

void bdl_Object_obj_deaddrill_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deaddrill_Draw_0");
  WreckDraw(self, other, false);
}

void bdl_Object_obj_deaddrill_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_deaddrill_Destroy_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  for (int n = 0; n < 100; ++n) {
    SetMy(self, V::i, enemy::CreateHere(self, other, vehicle_asset::kExplosion));
    enemy::ScatterAround(self, other, My(self, V::i), 120.0);
  }
  BDL_LINE(2);
  SetGlobal(V::kills, GetGlobal(V::kills) + 1.0);
  c.Run(bdl_Script_scr_money_drop, My(self, V::df_money));
  SetGlobal(V::xp, GetGlobal(V::xp) + 60.0);
  BDL_LINE(3);
  if (c.Call(F::irandom, bdl::Value(15.0)) == 15.0) {
    enemy::CreateHere(self, other, obj::kGoldGet);
    SetGlobal(V::gold, GetGlobal(V::gold) + 1.0);
  }
}
