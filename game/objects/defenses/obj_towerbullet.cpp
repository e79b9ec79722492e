// The gunman tower's bullet: made by the tower's shot scripts, which then aim it and give it its
// speed, pierce and damage. It grows in over seven steps, puffs a small grey burst on its third,
// wears the look of the tower's level, carries the level's damage figure, and lives 60 steps. An
// enemy base ends it; each enemy it touches spends a pierce. The enemy works out its own loss.
#include "game/scripts/defense/defense.h"

using namespace game;
using namespace game::defense;

namespace {
// The bullet's look by gunman level 1 to 9.
constexpr int32_t kLookByLevel[9] = {553, 553, 553, 554, 554, 554, 555, 555, 556};
}  // namespace

void bdl_Object_obj_towerbullet_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_towerbullet_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::home, false);
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::life, 60.0);
  SetMy(self, V::pierce, 1.0);
  SetMy(self, V::damage, 1.0);
  SetOwn(self, V::image_angle, Own(self, V::direction));
  BDL_LINE(2);
  c.Run(bdl_Script_scr_hurtsound, Sound(def_asset::kShotSound));
  BDL_LINE(3);
  SetOwn(self, V::image_xscale, 4.0);
  SetOwn(self, V::image_yscale, 3.0);
  SetMy(self, V::playshootsound, true);
  BDL_LINE(4);
  // The shot sound again: restarting it, one is heard.
  c.Run(bdl_Script_scr_bulletini, My(self, V::damage), My(self, V::life), My(self, V::playerid), My(self, V::home),
        Own(self, V::sprite_index), My(self, V::pierce), Own(self, V::image_xscale), Own(self, V::image_yscale),
        My(self, V::playshootsound));
}

void bdl_Object_obj_towerbullet_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_towerbullet_Step_0");
  const bdl::Ctx c{self, other};
  const int row = LevelRow(GetGlobal(V::gunmanlvl), 9);
  const bdl::Value multiplier = GetGlobal(V::defenseDamageeMultiplier);
  if (row >= 0 && row < 8) SetMy(self, V::damage, kTowerShotDamage[row] * multiplier);
  BDL_LINE(2);
  SubMy(self, V::life, 1.0);
  // Destroying does not end the event: the dying bullet still grows and changes its look.
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(3);
  if (My(self, V::df_growtime) > 0.0) {
    const bdl::Value factor = My(self, V::df_factor);
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + My(self, V::dfxscale) / factor);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + My(self, V::dfyscale) / factor);
    SubMy(self, V::df_growtime, 1.0);
  }
  BDL_LINE(4);
  // Size 0.005 is the effect's smallest size.
  if (My(self, V::df_growtime) == 4.0)
    c.Call(F::effect_create_above, bdl::Value(0.0), Own(self, V::x), Own(self, V::y), bdl::Value(0.005),
           bdl::Value(def_asset::kGrey));
  BDL_LINE(5);
  if (row >= 0) SetOwn(self, V::sprite_index, Sprite(kLookByLevel[row]));
}

void bdl_Object_obj_towerbullet_Collision_obj_enemy_base(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_towerbullet_Collision_obj_enemy_base");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_towerbullet_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_towerbullet_Collision_obj_enemy");
  SpendPierce(self, other);
}
