// The enemy parent's meetings with what is not a player's attack: a possession shot replaces the
// enemy by an allied zombie and kills it (all its rewards paid); a train takes 200 x difficulty a
// step and throws the body it kills; an allied zombie wears it down by 0.05 x attack level a step
// while the nearest one touches it; a road car takes its damage a step with the hit sound. None
// stuns, pushes or credits a player, and each runs on every step of overlap, once per instance.
#include "game/scripts/enemy/allied.h"
#include "game/scripts/enemy/thrower.h"

using namespace game;
using namespace game::enemy;

void bdl_Object_obj_enemy_Collision_obj_possession(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_possession");
  const bdl::Ctx c{self, other};
  HurtSoundCopy(self, other);
  CreateHere(self, other, allied_asset::kGoodEnemy);
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_enemy_Collision_obj_train1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_train1");
  const bdl::Ctx c{self, other};
  SubMy(self, V::hp, 200.0 * GetGlobal(V::difficulty));
  if (!(My(self, V::hp) <= 0.0)) return;
  BDL_LINE(2);
  FlingCorpse(self, other);
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_enemy_Collision_obj_good_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_good_enemy");
  SetMy(self, V::enemy, Nearest(self, other, allied_asset::kGoodEnemy));
  if (MeetsAt(self, other, Own(self, V::x), Own(self, V::y), My(self, V::enemy)))
    SubMy(self, V::hp, 0.05 * GetGlobal(V::gunlvl));
  DieIfSpent(self, other);
}

void bdl_Object_obj_enemy_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_spawned_car");
  if (!Exists(self, other, obj::kSpawnedCar)) return;
  SetMy(self, V::target, Nearest(self, other, obj::kSpawnedCar));
  HurtSound(self, other);
  SubMy(self, V::hp, GetOn(self, other, My(self, V::target), V::damage));
  DieIfSpent(self, other);
}
