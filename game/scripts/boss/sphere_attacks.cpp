// The Sphere Boss's four shots, each fired as the boss. scr_enemybullet: one enemy bullet six times
// the size at the nearest player (speed 8, damage 5, 60 steps), then 180 steps to wait; nothing
// without a player. scr_spike: eight spikes turning on from the last volley by 11.25 degrees each
// (speed 11, 60 steps), then 60 steps to wait; no player needed. scr_sphere_proj: one orb at the
// boss's target, off by up to 10 whole degrees; nothing without a player, and no wait of its own.
// scr_sphere_lazer_shoot: one beam segment from 5 px below the boss at the nearest player (the
// nearest base wall when no player is left, nothing when neither is), its frame by how far the
// beam has run, then 300 - round / 2 steps to wait and a one-step hit delay.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

namespace {

constexpr int kSpikesPerVolley = 8;
constexpr double kSpikeTurn = 11.25;

bdl::Value AimAt(CInstance* self, CInstance* other, const bdl::Value& target) {
  const bdl::Ctx c{self, other};
  return c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x),
                Get(self, other, target, V::y));
}

// The segment's frame: the first two and last two shots of a beam narrow it, the middle is full.
double SegmentFrame(const bdl::Value& loops, const bdl::Value& maxloops) {
  for (double band = 1; band <= 3; ++band)
    if (loops == maxloops - band || loops == band) return band - 1;
  return 3;
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_enemybullet, 1) {
  BDL_SCRIPT("bdl_Script_scr_enemybullet", 1);
  if (!enemy::Exists(self, other, obj::kParent)) return result;
  BDL_LINE(2);
  SetMy(self, V::target, enemy::Nearest(self, other, obj::kParent));
  SetMy(self, V::i, enemy::CreateHere(self, other, boss_asset::kEnemyBullet));
  const bdl::Value bullet = My(self, V::i);
  BDL_LINE(3);
  Set(self, other, bullet, V::speed, 8.0);
  const bdl::Value aim = AimAt(self, other, My(self, V::target));
  Set(self, other, bullet, V::image_angle, aim);
  Set(self, other, bullet, V::direction, aim);
  SetOn(self, other, bullet, V::damage, 5.0);
  SetOn(self, other, bullet, V::life, 60.0);
  Set(self, other, bullet, V::image_xscale, 6.0);
  Set(self, other, bullet, V::image_yscale, 6.0);
  BDL_LINE(4);
  SetMy(self, V::cooldown, 180.0);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_spike, 1) {
  BDL_SCRIPT("bdl_Script_scr_spike", 1);
  for (int n = 0; n < kSpikesPerVolley; ++n) {
    AddMy(self, V::dir, kSpikeTurn);
    SetMy(self, V::s, enemy::CreateHere(self, other, boss_asset::kSpike));
    const bdl::Value spike = My(self, V::s);
    Set(self, other, spike, V::direction, My(self, V::dir));
    Set(self, other, spike, V::speed, 11.0);
    SetOn(self, other, spike, V::life, 60.0);
    SetMy(self, V::cooldown, 60.0);
  }
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_sphere_proj, 1) {
  BDL_SCRIPT("bdl_Script_scr_sphere_proj", 1);
  const bdl::Ctx c{self, other};
  if (!enemy::Exists(self, other, obj::kParent)) return result;
  BDL_LINE(2);
  SetMy(self, V::i, enemy::CreateHere(self, other, boss_asset::kSphereProj));
  const bdl::Value orb = My(self, V::i);
  // A target that has gone since the steering chose it gives way to the nearest player.
  bdl::Value target = My(self, V::target);
  if (!bdl::Truth(c.Call(F::instance_exists, target))) target = enemy::Nearest(self, other, obj::kParent);
  BDL_LINE(3);
  Set(self, other, orb, V::image_angle,
      AimAt(self, other, target) + c.Call(F::irandom_range, bdl::Value(-10.0), bdl::Value(10.0)));
  Set(self, other, orb, V::direction, Get(self, other, orb, V::image_angle));
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_sphere_lazer_shoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_sphere_lazer_shoot", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), muzzleY = Own(self, V::y) + 5.0;
  if (enemy::Exists(self, other, obj::kParent))
    SetMy(self, V::target, c.Call(F::instance_nearest, x, muzzleY, Object(obj::kParent)));
  else if (enemy::Exists(self, other, boss_asset::kWallWood))
    SetMy(self, V::target, enemy::Nearest(self, other, boss_asset::kWallWood));
  else
    return result;
  BDL_LINE(2);
  SetMy(self, V::i, c.Run(bdl_Script_instance_create, x, muzzleY, Object(boss_asset::kEnemyLazer)));
  const bdl::Value segment = My(self, V::i);
  BDL_LINE(3);
  Set(self, other, segment, V::image_index, SegmentFrame(My(self, V::loops), My(self, V::maxloops)));
  BDL_LINE(4);
  Set(self, other, segment, V::speed, 16.0);
  SetOn(self, other, segment, V::damage, 1.0);
  // Aimed from the boss's own origin, not from the muzzle 5 px lower.
  Set(self, other, segment, V::image_angle, AimAt(self, other, My(self, V::target)));
  Set(self, other, segment, V::direction, Get(self, other, segment, V::image_angle));
  SetOn(self, other, segment, V::life, 30.0);
  BDL_LINE(5);
  SetMy(self, V::cooldown, 300.0 - GetGlobal(V::rnd) / 2.0);
  SetMy(self, V::delay, 1.0);
  return result;
}

GAME_BINDER(scr_enemybullet)
GAME_BINDER(scr_spike)
GAME_BINDER(scr_sphere_proj)
GAME_BINDER(scr_sphere_lazer_shoot)
