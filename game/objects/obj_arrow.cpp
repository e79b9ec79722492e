// The archer's arrow: it flies as the shot gave it, stands for 5 x the enemy damage factor, sticks
// in the player or base wall it strikes (marking a player's hit critical when it flew up the
// screen, 70 to 110 degrees) and is shot down by a bullet, a boomerang or a thrown bomb. The
// parent's Step ends it after 60 steps. Guards send it back as a player bullet with the player
// arrow's look for 180 steps: a boomerang shield with 10 x its damage, a sword swing (every time
// it touches one, turned or not) with 20 x, a deflecting guard shield with the bullet's own; a
// guard shield that only blocks stops it.
#include "game/scripts/enemy/deflection.h"

using namespace game;
using namespace game::enemy;

namespace {
constexpr int32_t kArrowStuckObject = 421, kArrowShotSound = 12;

bdl::Value ArrowStick(CInstance* self, CInstance* other) {
  SetMy(self, V::i, CreateHere(self, other, kArrowStuckObject));
  return My(self, V::i);
}

using Back = ShotBack;
constexpr Back kArrowShieldBack{deflect_asset::kBullet, Back::Once::kUntilReflected, Back::Look::kPlayerArrow,
                                Back::Damage::kProjectileTimes, 10};
constexpr Back kArrowCutBack{deflect_asset::kBullet, Back::Once::kAlways, Back::Look::kPlayerArrow,
                             Back::Damage::kProjectileTimes, 20};
constexpr Back kArrowGuardBack{deflect_asset::kBullet, Back::Once::kUntilReflected, Back::Look::kPlayerArrow,
                               Back::Damage::kShotsOwn, 0};
}  // namespace

void bdl_Object_obj_arrow_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_arrow_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::life, 60.0);
  SetMy(self, V::pierce, 1.0);
  SetMy(self, V::damage, 5.0 * GetGlobal(V::enemyDamageMultiplier));
  SetMy(self, V::f, false);
  c.Run(bdl_Script_scr_hurtsound, Sound(kArrowShotSound));
  SetMy(self, V::playerid, 0.0);
}

void bdl_Object_obj_arrow_Collision_obj_parent(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_arrow_Collision_obj_parent");
  const bdl::Ctx c{self, other};
  const bdl::Value stuck = ArrowStick(self, other);
  SetOn(self, other, stuck, V::target, Bool(true));
  SetOn(self, other, stuck, V::f, Nearest(self, other, obj::kParent));
  Set(self, other, stuck, V::image_angle, Own(self, V::image_angle));
  BDL_LINE(2);
  const bdl::Value angle = Own(self, V::image_angle);
  const bool crit = angle >= 70.0 && angle <= 110.0;
  SetOn(self, other, GetOn(self, other, stuck, V::f), V::crit, Bool(crit));
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_arrow_Collision_obj_wallwood(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_arrow_Collision_obj_wallwood");
  const bdl::Ctx c{self, other};
  const bdl::Value stuck = ArrowStick(self, other);
  Set(self, other, stuck, V::image_angle, Own(self, V::image_angle));
  Set(self, other, stuck, V::speed, 0.0);
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_arrow_Collision_obj_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_arrow_Collision_obj_bullet");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_arrow_Collision_obj_boomerang(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_arrow_Collision_obj_boomerang");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_arrow_Collision_obj_demobomb(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_arrow_Collision_obj_demobomb");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

// ---- the guards -----------------------------------------------------------------------------------

void bdl_Object_obj_arrow_Collision_obj_boomerang_shield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_arrow_Collision_obj_boomerang_shield");
  SendBack(self, other, kArrowShieldBack);
}

void bdl_Object_obj_arrow_Collision_obj_boomerang_shieldInstant(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_arrow_Collision_obj_boomerang_shieldInstant");
  SendBack(self, other, kArrowShieldBack);
}

void bdl_Object_obj_arrow_Collision_obj_sward_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_arrow_Collision_obj_sward_hitbox");
  SendBack(self, other, kArrowCutBack);
}

void bdl_Object_obj_arrow_Collision_obj_playershield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_arrow_Collision_obj_playershield");
  SendBackOrEnd(self, other, kArrowGuardBack);
}
