// The enemy base: a spinning target of 30 hit points that only the players' simple shots wear
// down, one point a step while one touches it. From 15 points it smokes, the weaker the more
// often; from 10 it spins faster with every point lost. Its fall leaves an explosion and starts
// the countdown that ends the round. The runtime draws it, turned by its spin.
#include "game/scripts/enemy/enemy.h"

using namespace game;
using namespace game::enemy;

namespace {
constexpr int32_t kBaseExplosion = 24;
constexpr double kBaseSmoke = 5, kBaseSmokeSize = 3, kBaseSmokeGrey = 8421504;
}  // namespace

void bdl_Object_obj_enemy_base_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_base_Create_0");
  SetMy(self, V::spin, 1.0);
  SetMy(self, V::hp, 30.0);
  SetMy(self, V::cooldown, 10.0);
}

void bdl_Object_obj_enemy_base_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_base_Step_0");
  const bdl::Ctx c{self, other};
  // Only whole points from 10 down change the spin; any other value keeps the last one.
  for (int hp = 1; hp <= 10; ++hp)
    if (My(self, V::hp) == double(hp)) SetMy(self, V::spin, 11.0 - hp);
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + My(self, V::spin));
  BDL_LINE(2);
  SubMy(self, V::cooldown, 1.0);
  if (My(self, V::cooldown) <= 0.0 && My(self, V::hp) <= 15.0) {
    c.Call(F::effect_create_above, bdl::Value(kBaseSmoke), Own(self, V::x), Own(self, V::y), bdl::Value(kBaseSmokeSize),
           bdl::Value(kBaseSmokeGrey));
    SetMy(self, V::cooldown, My(self, V::hp));
  }
  BDL_LINE(3);
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_enemy_base_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_base_Destroy_0");
  SetMy(self, V::i, CreateHere(self, other, kBaseExplosion));
  SetOn(self, other, My(self, V::i), V::life, 45.0);
  BDL_LINE(2);
  SetMy(self, V::f, CreateHere(self, other, obj::kSlowTime));
  SetOn(self, other, My(self, V::f), V::slowtime, 20.0);
}

// The shot goes on: what it does with its own pierce is its own affair.
void bdl_Object_obj_enemy_base_Collision_obj_player_shot(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_base_Collision_obj_player_shot");
  SubMy(self, V::hp, 1.0);
}
