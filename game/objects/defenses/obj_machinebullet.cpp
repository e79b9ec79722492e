// The machine-gun bullets. obj_machinebullet, the turret's: it grows to full size over its first
// seven steps, takes its look and damage figure from the machine-gun level (the damage times the
// defenses' damage factor), lives 60 steps, and is spent by enemies and gone at an enemy base.
// obj_mbullet, a plainer one that nothing fires: no growth, one look, the bare damage figure, and
// its drawn angle kept on its heading. The struck enemy works out its own loss.
#include "game/scripts/defense/heavy_defense.h"

using namespace game;
using namespace game::defense;
using namespace game::defense::heavy_asset;

namespace {
// Life counted down; gone at 0.
void CountLife(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}
// The start values both bullets share.
void StartBullet(CInstance* self) {
  SetMy(self, V::home, false);
  SetOwn(self, V::image_angle, Own(self, V::direction));
  SetMy(self, V::life, 60.0);
  SetMy(self, V::pierce, 1.0);
  SetMy(self, V::damage, 1.0);
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::functionGun, false);
}
}  // namespace

void bdl_Object_obj_machinebullet_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_machinebullet_Create_0");
  const bdl::Ctx c{self, other};
  StartBullet(self);
  BDL_LINE(2);
  SetOwn(self, V::image_xscale, 4.0);
  SetOwn(self, V::image_yscale, 3.0);
  c.Run(bdl_Script_scr_hurtsound, Sound(def_asset::kShotSound));
  BDL_LINE(3);
  SetMy(self, V::df_factor, 6.0);
  SetMy(self, V::df_growtime, My(self, V::df_factor));
  SetMy(self, V::playshootsound, true);
  BDL_LINE(4);
  c.Run(bdl_Script_scr_bulletini, My(self, V::damage), My(self, V::life), My(self, V::playerid), My(self, V::home),
        Own(self, V::sprite_index), My(self, V::pierce), Own(self, V::image_xscale), Own(self, V::image_yscale),
        My(self, V::playshootsound));
}

void bdl_Object_obj_machinebullet_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_machinebullet_Step_0");
  const int row = LevelRow(GetGlobal(V::machinelvl), 8);
  if (row >= 0) {
    SetMy(self, V::damage, kTowerShotDamage[row] * GetGlobal(V::defenseDamageeMultiplier));
    SetOwn(self, V::sprite_index, Sprite(kMachineBulletLook[row]));
  }
  BDL_LINE(2);
  if (My(self, V::df_growtime) > 0.0) {
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + My(self, V::dfxscale) / My(self, V::df_factor));
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + My(self, V::dfyscale) / My(self, V::df_factor));
    SubMy(self, V::df_growtime, 1.0);
  }
  BDL_LINE(3);
  CountLife(self, other);
}

void bdl_Object_obj_machinebullet_Collision_obj_enemy_base(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_machinebullet_Collision_obj_enemy_base");
  DestroySelf(self, other);
}

void bdl_Object_obj_machinebullet_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_machinebullet_Collision_obj_enemy");
  SpendPierce(self, other);
}

void bdl_Object_obj_mbullet_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_mbullet_Create_0");
  const bdl::Ctx c{self, other};
  StartBullet(self);
  SetOwn(self, V::sprite_index, Sprite(kMachineBulletLook[0]));
  BDL_LINE(2);
  c.Run(bdl_Script_scr_hurtsound, Sound(def_asset::kShotSound));
}

void bdl_Object_obj_mbullet_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_mbullet_Step_0");
  const int row = LevelRow(GetGlobal(V::machinelvl), 8);
  if (row >= 0) {
    SetMy(self, V::damage, kTowerShotDamage[row]);
    SetOwn(self, V::sprite_index, Sprite(kPlainBullet));
  }
  BDL_LINE(2);
  SetOwn(self, V::image_angle, Own(self, V::direction));
  CountLife(self, other);
}

void bdl_Object_obj_mbullet_Collision_obj_enemy_base(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_mbullet_Collision_obj_enemy_base");
  DestroySelf(self, other);
}

void bdl_Object_obj_mbullet_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_mbullet_Collision_obj_enemy");
  SpendPierce(self, other);
}
