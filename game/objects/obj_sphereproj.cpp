// The Sphere Boss's orb: a slow sphere (3 px a step) with hit points of its own that rebounds from
// solids, smokes as it leaves and once more ten steps on, flashes red and white through its last
// 60 steps and swells through its last 10. It bursts into a ring of 32 spikes however it ends:
// its 720 steps run out, it is shot down, its boss is gone, or a deflecting guard shield turns it
// into a player's cannonball. A shield boomerang, S. Ravu's sword, a cannonball and a guard shield
// turn it back instead of hurting it; the enemy parent's other hits lower its hit points.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

namespace {

constexpr double kGrey = 8421504, kRed = 255, kSmoke = 4, kSmokeSize = 3, kRingTurn = 11.25;
constexpr int kRingSpikes = 32;

void Smoke(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Call(F::effect_create_above, bdl::Value(kSmoke), Own(self, V::x), Own(self, V::y), bdl::Value(kSmokeSize),
         bdl::Value(kGrey));
}

// Back within 20 degrees of the way it came, the spread peaking at straight back.
void TurnBack(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  bdl::Value turn = 180.0 + c.Call(F::random, bdl::Value(20.0));
  turn = turn - c.Call(F::random, bdl::Value(20.0));
  SetOwn(self, V::direction, Own(self, V::direction) + turn);
}

}  // namespace

void bdl_Object_obj_sphereproj_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphereproj_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::damage, 2.0 * GetGlobal(V::enemyDamageMultiplier));
  SetMy(self, V::maxhp, 50.0 * GetGlobal(V::enemyHPMultiplier));
  SetMy(self, V::hp, My(self, V::maxhp));
  BDL_LINE(2);
  SetOwn(self, V::image_xscale, 0.45);
  SetOwn(self, V::image_yscale, 0.45);
  SetMy(self, V::subimage, 1.0);
  SetMy(self, V::maxlife, 720.0);
  SetMy(self, V::life, My(self, V::maxlife));
  SetMy(self, V::dir, 0.0);
  SetMy(self, V::poison, 0.0);
  SetMy(self, V::shockcd, 0.0);
  BDL_LINE(3);
  SetOwn(self, V::sprite_index, Sprite(boss_asset::kSphereActive));
  SetMy(self, V::dfspeed, 3.0);
  SetOwn(self, V::speed, My(self, V::dfspeed));
  BDL_LINE(4);
  c.Run(bdl_Script_scr_hurtsound, Sound(boss_asset::kOrbLaunchSound));
  BDL_LINE(5);
  SetMy(self, V::prevhp, My(self, V::hp));
  SetMy(self, V::f, false);
  SetMy(self, V::color, colour::kWhite);
  BDL_LINE(6);
  c.Call(F::alarm_set, bdl::Value(0.0), bdl::Value(10.0));
  BDL_LINE(7);
  SetMy(self, V::enemy_id, 0.0);
  const bdl::Value contact = My(self, V::damage);
  c.Run(bdl_Script_scr_enemy_ini);
  // The orb keeps its own contact damage over the enemy record's until its first End Step.
  SetMy(self, V::damage, contact);
  BDL_LINE(8);
  Smoke(self, other);
}

void bdl_Object_obj_sphereproj_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphereproj_Alarm_0");
  Smoke(self, other);
}

void bdl_Object_obj_sphereproj_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphereproj_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(2);
  c.Call(F::move_bounce_solid, Bool(false));
  BDL_LINE(3);
  if (!enemy::Exists(self, other, boss_asset::kSphereBoss)) c.Call(F::instance_destroy);
}

void bdl_Object_obj_sphereproj_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphereproj_Step_2");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_sprite_layering, Object(boss_asset::kSolid), bdl::Value(4.0));
  BDL_LINE(2);
  DamageNumber(self, other);
  BDL_LINE(3);
  c.Run(bdl_Script_scr_offset);
  BDL_LINE(4);
  DeathAndPoison(self, other);
}

void bdl_Object_obj_sphereproj_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphereproj_Draw_0");
  const bdl::Ctx c{self, other};
  AddMy(self, V::subimage, 0.1);
  BDL_LINE(2);
  if (My(self, V::life) <= 60.0) SetMy(self, V::color, My(self, V::color) != kRed ? kRed : colour::kWhite);
  BDL_LINE(3);
  if (My(self, V::life) <= 10.0) {
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + 0.05);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + 0.05);
  }
  BDL_LINE(4);
  c.Call(F::draw_sprite_ext, Sprite(boss_asset::kSphereActive), c.Call(F::round, My(self, V::subimage)),
         Own(self, V::x), Own(self, V::y), Own(self, V::image_xscale), Own(self, V::image_yscale), bdl::Value(0.0),
         My(self, V::color), bdl::Value(1.0));
  BDL_LINE(5);
  if (My(self, V::hp) != My(self, V::maxhp)) SmallHealthBar(self, other);
}

void bdl_Object_obj_sphereproj_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphereproj_Destroy_0");
  for (int n = 0; n < kRingSpikes; ++n) {
    AddMy(self, V::dir, kRingTurn);
    const bdl::Value spike = enemy::CreateHere(self, other, boss_asset::kSpike);
    Set(self, other, spike, V::direction, My(self, V::dir));
    Set(self, other, spike, V::speed, 9.0);
    Set(self, other, spike, V::image_xscale, 0.75);
    Set(self, other, spike, V::image_yscale, 0.75);
    SetOn(self, other, spike, V::life, 60.0);
  }
}

void bdl_Object_obj_sphereproj_Collision_obj_boomerang_shield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphereproj_Collision_obj_boomerang_shield");
  TurnBack(self, other);
}

void bdl_Object_obj_sphereproj_Collision_obj_sward_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphereproj_Collision_obj_sward_hitbox");
  TurnBack(self, other);
}

void bdl_Object_obj_sphereproj_Collision_obj_big_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphereproj_Collision_obj_big_bullet");
  TurnBack(self, other);
}

// A deflecting shield sends the orb back as a player's cannonball (once: not after a bullet has
// marked it); any other shield only turns it back.
void bdl_Object_obj_sphereproj_Collision_obj_playershield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphereproj_Collision_obj_playershield");
  const bdl::Ctx c{self, other};
  SetMy(self, V::i, enemy::Nearest(self, other, boss_asset::kPlayerShield));
  BDL_LINE(2);
  if (!bdl::Truth(GetOn(self, other, My(self, V::i), V::deflects))) {
    TurnBack(self, other);
    return;
  }
  if (My(self, V::f) != 0.0) return;
  TurnBack(self, other);
  const bdl::Value ball = enemy::CreateHere(self, other, boss_asset::kBigBullet);
  Set(self, other, ball, V::direction, Own(self, V::direction));
  Set(self, other, ball, V::speed, Own(self, V::speed));
  c.Call(F::instance_destroy);
}
