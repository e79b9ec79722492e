// The enemies' grenade: it slides, slowing by a fifteenth a step and capped at its top speed,
// spins, turns back from walls and players (and from enemies once deflected), blinks through the
// last quarter of its fuse and swells through the last tenth. However it ends, its Destroy leaves
// an explosion: the enemies' own, or a player explosion once a player has deflected it.
// Guards never make it a player shot. A boomerang shield or a sword swing deflects it once (turned
// back, half a fuse more, 20 or 100 x its damage) and speeds it up by 10 on every step of the
// touch; a deflecting guard shield deflects it once with its speed and damage as they are; a
// guard shield that only blocks bounces it back at half speed with half a fuse more every step.
#include "game/scripts/enemy/deflection.h"

using namespace game;
using namespace game::enemy;

namespace {
constexpr int32_t kGrenadeExplosion = 24, kGrenadePlayerExplosion = 25, kGrenadeBoomSound = 27;

// Back the way it came, a little off, losing speed / `loss`.
void GrenadeBounce(CInstance* self, CInstance* other, double loss) {
  const bdl::Ctx c{self, other};
  const bdl::Value turn = 180.0 + c.Call(F::irandom_range, bdl::Value(-10.0), bdl::Value(10.0));
  SetOwn(self, V::direction, Own(self, V::direction) + turn);
  SetOwn(self, V::speed, Own(self, V::speed) - Own(self, V::speed) / loss);
}

void AddHalfFuse(CInstance* self) { AddMy(self, V::life, My(self, V::maxlife) / 2.0); }

// Once, while no guard has deflected it yet: the turn back, half a fuse more and its damage
// multiplied; it is then the players' grenade (`f`).
void GrenadeDeflect(CInstance* self, CInstance* other, double damageFactor) {
  if (bdl::Truth(My(self, V::f))) return;
  ReflectionTurn(self, other);
  AddHalfFuse(self);
  SetMy(self, V::f, true);
  if (damageFactor != 1.0) SetMy(self, V::damage, My(self, V::damage) * damageFactor);
}

void GrenadeStruck(CInstance* self, CInstance* other, double damageFactor) {
  GrenadeDeflect(self, other, damageFactor);
  SetOwn(self, V::speed, Own(self, V::speed) + 10.0);
}
}  // namespace

void bdl_Object_obj_grenade_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_grenade_Create_0");
  SetOwn(self, V::image_xscale, 0.5);
  SetOwn(self, V::image_yscale, 0.5);
  SetMy(self, V::damage, 1.0 * GetGlobal(V::enemyDamageMultiplier));
  SetMy(self, V::f, false);
  SetMy(self, V::life, 60.0);
  SetMy(self, V::maxlife, 60.0);
  SetMy(self, V::maxspeed, 10.0);
  SetMy(self, V::playerid, 0.0);
}

void bdl_Object_obj_grenade_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_grenade_Step_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::speed, Own(self, V::speed) - Own(self, V::speed) / 15.0);
  if (Own(self, V::speed) <= 0.0) SetOwn(self, V::speed, 0.0);
  if (Own(self, V::speed) <= 2.0) SetMy(self, V::damage, 0.0);
  if (Own(self, V::speed) >= My(self, V::maxspeed)) SetOwn(self, V::speed, My(self, V::maxspeed));
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + Own(self, V::speed) / 2.0);
  BDL_LINE(2);
  if (My(self, V::life) >= My(self, V::maxlife)) SetMy(self, V::life, My(self, V::maxlife));
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(3);
  const bdl::Value left = My(self, V::life) / My(self, V::maxlife);
  if (left <= 0.25)
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) == 1.0 ? 0.0 : 1.0);
  else
    SetOwn(self, V::image_alpha, 1.0);
  if (left <= 0.1) {
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + 0.1);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + 0.1);
  }
}

void bdl_Object_obj_grenade_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_grenade_Destroy_0");
  const bdl::Ctx c{self, other};
  const bool deflected = bdl::Truth(My(self, V::f));
  SetMy(self, V::i, CreateHere(self, other, deflected ? kGrenadePlayerExplosion : kGrenadeExplosion));
  c.Run(bdl_Script_scr_hurtsound, Sound(kGrenadeBoomSound));
}

void bdl_Object_obj_grenade_Collision_obj_solid(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_grenade_Collision_obj_solid");
  const bdl::Ctx c{self, other};
  if (!Exists(self, other, enemy_asset::kSolid)) return;
  const bdl::Value wall = Nearest(self, other, enemy_asset::kSolid);
  if (!(c.Call(F::distance_to_object, wall) <= Own(self, V::speed))) return;
  if (MeetsAt(self, other, Own(self, V::x), Own(self, V::y), Object(enemy_asset::kSolid))) return;
  GrenadeBounce(self, other, 1.25);
}

void bdl_Object_obj_grenade_Collision_obj_parent(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_grenade_Collision_obj_parent");
  GrenadeBounce(self, other, 2.0);
}

void bdl_Object_obj_grenade_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_grenade_Collision_obj_enemy");
  if (bdl::Truth(My(self, V::f))) GrenadeBounce(self, other, 2.0);
}

// ---- the guards -----------------------------------------------------------------------------------

void bdl_Object_obj_grenade_Collision_obj_boomerang_shield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_grenade_Collision_obj_boomerang_shield");
  GrenadeStruck(self, other, 20);
}

void bdl_Object_obj_grenade_Collision_obj_boomerang_shieldInstant(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_grenade_Collision_obj_boomerang_shieldInstant");
  GrenadeStruck(self, other, 20);
}

void bdl_Object_obj_grenade_Collision_obj_sward_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_grenade_Collision_obj_sward_hitbox");
  GrenadeStruck(self, other, 100);
}

void bdl_Object_obj_grenade_Collision_obj_playershield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_grenade_Collision_obj_playershield");
  if (NearestShieldDeflects(self, other)) {
    GrenadeDeflect(self, other, 1);
  } else {
    GrenadeBounce(self, other, 2.0);
    AddHalfFuse(self);
  }
}
