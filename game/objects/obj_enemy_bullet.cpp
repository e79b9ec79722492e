// The enemies' explosive shot: it flies as its creator aimed it and bursts into an enemy explosion
// where it is when its life runs out, when it touches a player (unless a guard has turned it,
// `f`) or when it touches a base wall or a fixed wall. It takes no hit points itself: the players
// read its `damage`, walls and defenses lose their own amounts and the explosion hurts in turn.
// A boomerang shield, the old counter, a sword swing or a deflecting guard shield sends it back as
// a player bullet with its look, for 180 steps and 50 damage (the swing: 20 x its own damage); a
// guard shield that only blocks makes it burst.
#include "game/scripts/enemy/deflection.h"
#include "game/scripts/enemy/shooter.h"

using namespace game;
using namespace game::enemy;

namespace {

void BulletBurst(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::i, CreateHere(self, other, shooter_asset::kExplosion));
  c.Call(F::instance_destroy);
}

using Back = ShotBack;
constexpr Back kBulletSentBack{deflect_asset::kBullet, Back::Once::kUntilReflected, Back::Look::kProjectiles,
                               Back::Damage::kFixed, 50};
constexpr Back kBulletCutBack{deflect_asset::kBullet, Back::Once::kUntilReflected, Back::Look::kProjectiles,
                              Back::Damage::kProjectileTimes, 20};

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

// ---- the guards -----------------------------------------------------------------------------------

void bdl_Object_obj_enemy_bullet_Collision_obj_boomerang_shield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_bullet_Collision_obj_boomerang_shield");
  SendBack(self, other, kBulletSentBack);
}

void bdl_Object_obj_enemy_bullet_Collision_obj_boomerang_shieldInstant(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_bullet_Collision_obj_boomerang_shieldInstant");
  SendBack(self, other, kBulletSentBack);
}

void bdl_Object_obj_enemy_bullet_Collision_obj_counterold(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_bullet_Collision_obj_counterold");
  SendBack(self, other, kBulletSentBack);
}

void bdl_Object_obj_enemy_bullet_Collision_obj_sward_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_bullet_Collision_obj_sward_hitbox");
  SendBack(self, other, kBulletCutBack);
}

void bdl_Object_obj_enemy_bullet_Collision_obj_playershield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_bullet_Collision_obj_playershield");
  if (NearestShieldDeflects(self, other))
    SendBack(self, other, kBulletSentBack);
  else
    BulletBurst(self, other);
}
