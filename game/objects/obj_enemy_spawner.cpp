// The car lane: launches a traffic car toward the nearest player at random intervals; the odds
// of each spent-cooldown step grow with the difficulty (certain at 8).
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_enemy_spawner_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_spawner_Create_0");
  BDL_LINE(1);
  SetMy(self, V::cooldown, 400.0);
  if (My(self, V::cooldown) < 60.0) SetMy(self, V::cooldown, 60.0);
}

void bdl_Object_obj_enemy_spawner_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_spawner_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // With no kParent instance the return comes before the countdown, so the cooldown stands still,
  // and the nearest lookup below is sure of a target.
  if (!bdl::Truth(c.Call(F::instance_exists, Object(obj::kParent)))) return;
  SetMy(self, V::cooldown, My(self, V::cooldown) - 1.0);
  BDL_LINE(2);
  if (!(My(self, V::cooldown) <= 0.0)) return;
  // irandom includes both ends, so the chance is 1 in odds + 1: difficulty 3 gives irandom(5), 1
  // in 6, and 8 gives irandom(0), which is 0 every time.
  bdl::Value odds = std::floor((8.0 - GetGlobal(V::difficulty)).AsReal());
  // A lost roll leaves the cooldown spent, so the next step rolls again.
  if (c.Call(F::irandom, odds) != 0.0) return;
  BDL_LINE(3);
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  SetMy(self, V::target, c.Call(F::instance_nearest, x, y, Object(obj::kParent)));
  bdl::Value car = c.Run(bdl_Script_instance_create, x, y, Object(obj::kSpawnedCar));
  SetMy(self, V::i, car);
  SetOn(self, other, car, V::playsound, Bool(false));
  bdl::Value target = My(self, V::target);
  // The heading is taken from the spawner's own place, before the scatter below shifts the car, so
  // the car runs parallel to the aimed line.
  bdl::Value facing = c.Call(F::point_direction, x, y, Get(self, other, target, V::x), Get(self, other, target, V::y));
  Set(self, other, car, V::direction, facing);
  Set(self, other, car, V::image_angle, facing);
  BDL_LINE(4);
  // The difference of two draws from 0 to 30 lies between -30 and 30, more often near 0.
  bdl::Value r1 = c.Call(F::random, bdl::Value(30.0)), r2 = c.Call(F::random, bdl::Value(30.0));
  Set(self, other, car, V::x, x + r1 - r2);
  bdl::Value r3 = c.Call(F::random, bdl::Value(30.0)), r4 = c.Call(F::random, bdl::Value(30.0));
  Set(self, other, car, V::y, y + r3 - r4);
  BDL_LINE(5);
  SetMy(self, V::cooldown, c.Call(F::irandom_range, bdl::Value(240.0), bdl::Value(600.0)));
}
