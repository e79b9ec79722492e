// The enemies' explosive shot: it flies as its creator aimed it and bursts into an enemy explosion
// where it is when its life runs out, when it touches a player (unless a guard has turned it,
// `f`) or when it touches a base wall or a fixed wall. It takes no hit points itself: the players
// read its `damage`, walls and defenses lose their own amounts and the explosion hurts in turn.
#include "game/scripts/enemy/shooter.h"
#include "game/scripts/enemy/turned_shots.h"

using namespace game;
using namespace game::enemy;

namespace {

void BulletBurst(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::i, CreateHere(self, other, shooter_asset::kExplosion));
  c.Call(F::instance_destroy);
}

}  // namespace

void bdl_Object_obj_enemy_bullet_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_bullet_Create_0");
  EnemyShotDefaults(self, other);
}

void bdl_Object_obj_enemy_bullet_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_bullet_Step_0");
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) BulletBurst(self, other);
}

void bdl_Object_obj_enemy_bullet_Collision_obj_parent(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_bullet_Collision_obj_parent");
  if (!bdl::Truth(My(self, V::f))) BulletBurst(self, other);
}

// Walls stop turned bullets too.
void bdl_Object_obj_enemy_bullet_Collision_obj_wallwood(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_bullet_Collision_obj_wallwood");
  BulletBurst(self, other);
}

void bdl_Object_obj_enemy_bullet_Collision_obj_mwall(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_bullet_Collision_obj_mwall");
  BulletBurst(self, other);
}

// A standing counter field or an instant shield boomerang sends it back once, as a player bullet
// of 50.
void bdl_Object_obj_enemy_bullet_Collision_obj_counterold(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_bullet_Collision_obj_counterold");
  TurnShotOnce(self, other, 50.0);
}

void bdl_Object_obj_enemy_bullet_Collision_obj_boomerang_shieldInstant(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_bullet_Collision_obj_boomerang_shieldInstant");
  TurnShotOnce(self, other, 50.0);
}
