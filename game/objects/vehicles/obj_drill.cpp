// The omega drill's drill head: launched with the shot sound at twice its size, it flies on for 60
// steps (through players and walls, which take its hits in their own collision events) and then
// breaks into four scraps thrown in random directions.
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

void bdl_Object_obj_drill_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_drill_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::life, 60.0);
  SetMy(self, V::pierce, 1.0);
  SetMy(self, V::f, false);
  BDL_LINE(2);
  SetMy(self, V::damage, 20.0 * GetGlobal(V::enemyDamageMultiplier));
  SetOwn(self, V::speed, 8.0);
  BDL_LINE(3);
  c.Call(F::audio_play_sound, Sound(vehicle_asset::kShotSound), bdl::Value(1.0), Bool(false));
  BDL_LINE(4);
  SetOwn(self, V::image_xscale, 2.0);
  SetOwn(self, V::image_yscale, 2.0);
}

void bdl_Object_obj_drill_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_drill_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_drill_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_drill_Destroy_0");
  const bdl::Ctx c{self, other};
  for (int n = 0; n < 4; ++n) {
    SetMy(self, V::f, enemy::CreateHere(self, other, vehicle_asset::kScraps));
    const bdl::Value scrap = My(self, V::f);
    Set(self, other, scrap, V::direction, c.Call(F::random, bdl::Value(360.0)));
    Set(self, other, scrap, V::speed, 10.0 - c.Call(F::random, bdl::Value(3.0)));
    SetOn(self, other, scrap, V::life, 15.0);
  }
}
