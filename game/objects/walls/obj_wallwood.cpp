// The base wall: a block of the wall around the players' base, placed by the arenas' layouts.
// Everything but its position comes from the globals when it is made: its hit points and
// material from the bought wall level (and it writes that level's full health into wall_hp, which
// every wall measures its damage against), a wall fire on it once wall fire is bought, and its
// shadow. In the mode without walls it removes itself at once (its shadow and fire are still
// made). Enemy shots, bites, explosions and vehicles wear it down through its collision events;
// the first Step that finds it spent destroys it, and it leaves one rubble piece of its level's
// material. In edit mode it can be picked up with the mouse and set down clear of other walls
// and towers, and keeps the place it was set down in for later rounds. Drawn: the material's
// body and front, then the damage overlay four times, black and at half size.
#include "game/scripts/defense/base_editing.h"
#include "game/scripts/walls/walls.h"

using namespace game;
using namespace game::walls;
using wall_asset::kWallWood;

namespace {
constexpr double kWallHp[wall_asset::kMaterials] = {45, 140, 200, 500, 750, 1300, 3000, 9000, 50000};
}  // namespace

void bdl_Object_obj_wallwood_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Create_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_speed, 0.0);
  BDL_LINE(2);
  SetMy(self, V::canBurn, false);
  SetMy(self, V::burnHp, 180.0);
  BDL_LINE(3);
  const int row = WallRow(GetGlobal(V::wall_level));
  if (row >= 0) SetGlobal(V::wall_hp, kWallHp[row]);
  BDL_LINE(4);
  if (bdl::Truth(GetGlobal(V::wallfire)))
    c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(wall_asset::kFire));
  BDL_LINE(5);
  SetMy(self, V::selected, false);
  SetGlobal(V::canselect, true);
  BDL_LINE(6);
  SetMy(self, V::hp, GetGlobal(V::wall_hp));
  SetMy(self, V::maxhp, GetGlobal(V::wall_hp));
  SetMy(self, V::f, 1.0);
  BDL_LINE(7);
  // The Destroy event runs at once and leaves nothing (walls is false); Create still runs on.
  if (!bdl::Truth(GetGlobal(V::walls))) c.Call(F::instance_destroy);
  BDL_LINE(8);
  SetOwn(self, V::image_index, 0.0);
  BDL_LINE(9);
  MakeShadow(self, other);
}

void bdl_Object_obj_wallwood_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Destroy_0");
  if (!bdl::Truth(GetGlobal(V::walls))) return;
  const int row = WallRow(GetGlobal(V::wall_level));
  // The brick piece keeps its object's own depth; every other lies at 100.
  if (row >= 0) LeaveRubble(self, other, kDebrisByLevel[row], row != 4);
}

void bdl_Object_obj_wallwood_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Step_0");
  const bdl::Ctx c{self, other};
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(2);
  defense::DragFollow(self);
}

void bdl_Object_obj_wallwood_Mouse_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Mouse_0");
  defense::DragSelect(self);
}

void bdl_Object_obj_wallwood_Mouse_56(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Mouse_56");
  if (defense::DragDrop(self, other, {kWallWood, wall_asset::kTower})) defense::RememberPlace(self, other);
}

void bdl_Object_obj_wallwood_Collision_obj_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Collision_obj_explosion");
  const bdl::Ctx c{self, other};
  if (bdl::Truth(c.Call(F::instance_exists, Object(wall_asset::kExplosion))))
    HitByNearest(self, other, V::target, wall_asset::kExplosion, 1.0);
}

void bdl_Object_obj_wallwood_Collision_obj_plasmaring(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Collision_obj_plasmaring");
  HitByDifficulty(self, 4.0);
}

void bdl_Object_obj_wallwood_Collision_obj_enemy_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Collision_obj_enemy_bullet");
  HitBy(self, 10.0);
}

void bdl_Object_obj_wallwood_Collision_obj_cannonball(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Collision_obj_cannonball");
  HitByNearest(self, other, V::target, wall_asset::kCannonball, 10.0);
}

void bdl_Object_obj_wallwood_Collision_obj_arrow(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Collision_obj_arrow");
  HitByDifficulty(self, 10.0);
}

void bdl_Object_obj_wallwood_Collision_obj_train1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Collision_obj_train1");
  HitByDifficulty(self, 2000.0);
}

void bdl_Object_obj_wallwood_Collision_obj_bosstank(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Collision_obj_bosstank");
  HitBy(self, 2.0);
}

void bdl_Object_obj_wallwood_Collision_obj_omegadrill(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Collision_obj_omegadrill");
  HitBy(self, 25.0);
}

void bdl_Object_obj_wallwood_Collision_obj_tank(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Collision_obj_tank");
  HitBy(self, 1.0);
}

void bdl_Object_obj_wallwood_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Collision_obj_spawned_car");
  HitByDifficulty(self, 20.0);
}

void bdl_Object_obj_wallwood_Collision_obj_rainbowcar(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Collision_obj_rainbowcar");
  HitByDifficulty(self, 200.0);
}

void bdl_Object_obj_wallwood_Collision_obj_drill(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Collision_obj_drill");
  HitBy(self, 5.0);
}

void bdl_Object_obj_wallwood_Collision_obj_enemyhurtbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Collision_obj_enemyhurtbox");
  HitByNearest(self, other, V::i, wall_asset::kEnemyHurtbox, 1.0);
}

void bdl_Object_obj_wallwood_Collision_obj_molitov_fire(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Collision_obj_molitov_fire");
  Singe(self);
}

void bdl_Object_obj_wallwood_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwood_Draw_0");
  const bdl::Ctx c{self, other};
  const int row = WallRow(GetGlobal(V::wall_level));
  if (row >= 0) c.Run(kMaterialScripts[row]);
  BDL_LINE(2);
  DamageLadder(self, My(self, V::hp) / GetGlobal(V::wall_hp));
  BDL_LINE(3);
  c.Run(bdl_Script_scr_wall_sprites);
  BDL_LINE(4);
  const bdl::Value half(0.5), zero(0.0), one(1.0);
  for (int n = 0; n < 4; ++n)
    c.Call(F::draw_sprite_ext, Sprite(wall_asset::kDamageOverlay), My(self, V::f), Own(self, V::x), Own(self, V::y),
           half, half, zero, zero, one);
}
