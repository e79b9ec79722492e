// The wooden wall piece: a wall block of fixed material and 45 hit points, measured against its
// own maxhp. It wears down like the base wall (a plain blow from explosions instead of their
// damage, the nearest enemy projectile's damage instead of bites, and players' explosions too),
// catches fire from molotov fire and then spreads fire every 60 Steps until it breaks, can be
// dragged in edit mode, makes its shadow once in its first Step where it stands then, and leaves
// a wood rubble piece. The stone piece is its child and shares its Step, mouse and collision
// events (see obj_stonewall).
#include "game/scripts/walls/walls.h"

using namespace game;
using namespace game::walls;

void bdl_Object_obj_woodenwall_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Create_0");
  StartPiece(self, other, true, 45.0);
}

void bdl_Object_obj_woodenwall_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Destroy_0");
  LeaveRubble(self, other, wall_asset::kWallWoodPart);
}

void bdl_Object_obj_woodenwall_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Step_0");
  const bdl::Ctx c{self, other};
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(2);
  SubMy(self, V::burnTimer, 1.0);
  BDL_LINE(3);
  if (My(self, V::burnHp) <= 0.0 && My(self, V::burnTimer) <= 0.0) c.Run(bdl_Script_scr_fire_spread);
  BDL_LINE(4);
  defense::DragFollow(self);
  BDL_LINE(5);
  if (!bdl::Truth(My(self, V::shadowexists))) {
    SetMy(self, V::shadowexists, true);
    MakeShadow(self, other);
  }
}

void bdl_Object_obj_woodenwall_Mouse_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Mouse_0");
  defense::DragSelect(self);
}

void bdl_Object_obj_woodenwall_Mouse_56(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Mouse_56");
  defense::DragDrop(self, other, {wall_asset::kWallWood, wall_asset::kTower});
}

void bdl_Object_obj_woodenwall_Collision_obj_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Collision_obj_explosion");
  HitByDifficulty(self, 1.0);
}

void bdl_Object_obj_woodenwall_Collision_obj_plasmaring(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Collision_obj_plasmaring");
  HitByDifficulty(self, 4.0);
}

void bdl_Object_obj_woodenwall_Collision_obj_enemy_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Collision_obj_enemy_bullet");
  HitBy(self, 10.0);
}

void bdl_Object_obj_woodenwall_Collision_obj_cannonball(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Collision_obj_cannonball");
  HitByNearest(self, other, V::target, wall_asset::kCannonball, 10.0);
}

void bdl_Object_obj_woodenwall_Collision_obj_arrow(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Collision_obj_arrow");
  HitByDifficulty(self, 10.0);
}

void bdl_Object_obj_woodenwall_Collision_obj_train1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Collision_obj_train1");
  HitByDifficulty(self, 2000.0);
}

void bdl_Object_obj_woodenwall_Collision_obj_bosstank(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Collision_obj_bosstank");
  HitBy(self, 2.0);
}

void bdl_Object_obj_woodenwall_Collision_obj_omegadrill(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Collision_obj_omegadrill");
  HitBy(self, 25.0);
}

void bdl_Object_obj_woodenwall_Collision_obj_tank(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Collision_obj_tank");
  HitBy(self, 1.0);
}

void bdl_Object_obj_woodenwall_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Collision_obj_spawned_car");
  HitByDifficulty(self, 20.0);
}

void bdl_Object_obj_woodenwall_Collision_obj_rainbowcar(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Collision_obj_rainbowcar");
  HitByDifficulty(self, 200.0);
}

void bdl_Object_obj_woodenwall_Collision_obj_drill(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Collision_obj_drill");
  HitBy(self, 5.0);
}

void bdl_Object_obj_woodenwall_Collision_obj_enemyprojectile(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Collision_obj_enemyprojectile");
  HitByNearest(self, other, V::i, wall_asset::kEnemyProjectile, 1.0);
}

void bdl_Object_obj_woodenwall_Collision_obj_molitov_fire(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Collision_obj_molitov_fire");
  Singe(self);
}

void bdl_Object_obj_woodenwall_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Collision_obj_player_explosion");
  HitByNearest(self, other, V::l, wall_asset::kPlayerExplosion, 1.0);
}

void bdl_Object_obj_woodenwall_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_woodenwall_Draw_0");
  DrawPiece(self, other, bdl_Script_scr_wood_walls);
}
