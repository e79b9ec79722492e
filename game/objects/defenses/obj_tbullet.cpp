// The plain tower bullet: a fixed look, no growth and no burst, and the level's damage figure
// without the defenses' multiplier; it lives 60 steps and takes the same contacts as the tower
// bullet. Nothing in the game makes one.
#include "game/scripts/defense/defense.h"

using namespace game;
using namespace game::defense;

namespace {
constexpr int32_t kLook = 529;
}  // namespace

void bdl_Object_obj_tbullet_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tbullet_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::home, false);
  SetOwn(self, V::depth, -20.0);
  SetMy(self, V::life, 60.0);
  SetMy(self, V::pierce, 1.0);
  SetMy(self, V::damage, 1.0);
  SetOwn(self, V::sprite_index, Sprite(kLook));
  SetMy(self, V::playerid, 0.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_hurtsound, Sound(def_asset::kShotSound));
}

void bdl_Object_obj_tbullet_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tbullet_Step_0");
  const bdl::Ctx c{self, other};
  const int row = LevelRow(GetGlobal(V::gunmanlvl), 8);
  if (row >= 0) SetMy(self, V::damage, kTowerShotDamage[row]);
  BDL_LINE(2);
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(3);
  if (row >= 0) SetOwn(self, V::sprite_index, Sprite(kLook));
}

void bdl_Object_obj_tbullet_Collision_obj_enemy_base(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tbullet_Collision_obj_enemy_base");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_tbullet_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tbullet_Collision_obj_enemy");
  SpendPierce(self, other);
}
