// The rainbow car, a rare bonus: it stands for its first 119 steps facing the nearest player,
// then drives straight on at (7 + difficulty / 10) x the speed multiplier, smoking every 6 steps
// and turned only by the road markers. Nothing the players throw at it hurts it (it is deadly to
// touch, in the players' and walls' own events); after 400 steps it pays a kill, 1000 experience,
// 5000 x the money bonus, 3 gold and a gold coin, and bursts into 40 explosions. Debug mode holds
// it where it is and stops its clocks.
#include "game/scripts/enemy/allied.h"
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

void bdl_Object_obj_rainbowcar_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rainbowcar_Create_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_index, c.Call(F::random, bdl::Value(8.0)));
  SetOwn(self, V::image_speed, 0.8);
  BDL_LINE(2);
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::life, 400.0);
  SetMy(self, V::spawntime, 120.0);
}

void bdl_Object_obj_rainbowcar_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rainbowcar_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (bdl::Truth(GetGlobal(V::debug))) {
    SetOwn(self, V::speed, 0.0);
    return;
  }
  BDL_LINE(2);
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(3);
  SubMy(self, V::spawntime, 1.0);
  if (My(self, V::spawntime) <= 0.0)
    SetOwn(self, V::speed, (7.0 + GetGlobal(V::difficulty) * 0.1) * GetGlobal(V::enemySpeedMultiplier));
  else
    SetOwn(self, V::speed, 0.0);
  BDL_LINE(4);
  SmokePuff(self, other, 6.0, V::cooldown);
  BDL_LINE(5);
  if (!PlayerExists(self, other)) return;
  SetMy(self, V::p, NearestPlayer(self, other));
  if (My(self, V::spawntime) >= 1.0 && Found(self, other, My(self, V::p))) {
    SetOwn(self, V::direction, BearingOf(self, other, My(self, V::p)));
    SetOwn(self, V::image_angle, Own(self, V::direction));
  }
}

void bdl_Object_obj_rainbowcar_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rainbowcar_Destroy_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetGlobal(V::kills, GetGlobal(V::kills) + 1.0);
  SetGlobal(V::xp, GetGlobal(V::xp) + 1000.0);
  SetGlobal(V::money, GetGlobal(V::money) + 5000.0 * GetGlobal(V::moneybonus));
  SetGlobal(V::gold, GetGlobal(V::gold) + 3.0);
  BDL_LINE(2);
  enemy::CreateHere(self, other, obj::kGoldGet);
  BDL_LINE(3);
  c.Call(F::audio_play_sound, Sound(vehicle_asset::kExplosionSound), bdl::Value(1.0), Bool(false));
  BDL_LINE(4);
  for (int n = 0; n < 40; ++n) {
    SetMy(self, V::i, enemy::CreateHere(self, other, vehicle_asset::kExplosion));
    SetOn(self, other, My(self, V::i), V::life, 45.0);
    enemy::ScatterAround(self, other, My(self, V::i), 50.0);
  }
}

void bdl_Object_obj_rainbowcar_Collision_obj_car_turn_down(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rainbowcar_Collision_obj_car_turn_down");
  MarkerTurn(self, 270.0);
}

void bdl_Object_obj_rainbowcar_Collision_obj_car_turn_left(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rainbowcar_Collision_obj_car_turn_left");
  MarkerTurn(self, 180.0);
}
