// The Boss Bomber's behaviour. scr_boss_bomberai, run on every step outside debug mode: the throw
// timer falls; while a player exists the boss goes for the nearest base wall (the nearest player
// once no wall stands), throwing a grenade when the two boxes are less than 100 px apart and the
// timer has run out, walking toward it otherwise. scr_boss_bomber_chase walks 2 px a step on each
// axis toward the same target (the nearest player instead of a wall standing at x or y 0), facing
// the way it walks; scr_boss_bomberthrow sends one grenade at the target at speed 14 and resets
// the timer to 180.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

namespace {
constexpr double kReach = 100, kWalkSpeed = 2, kThrowSpeed = 14, kThrowCooldown = 180;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_boss_bomberai, 1) {
  BDL_SCRIPT("bdl_Script_scr_boss_bomberai", 1);
  const bdl::Ctx c{self, other};
  SubMy(self, V::cooldown, 1.0);
  BDL_LINE(2);
  if (!enemy::Exists(self, other, obj::kParent)) return result;
  SetMy(self, V::target, enemy::WallElsePlayer(self, other));
  BDL_LINE(3);
  if (!bdl::Truth(c.Call(F::instance_exists, My(self, V::target)))) return result;
  if (c.Call(F::distance_to_object, My(self, V::target)) < kReach && My(self, V::cooldown) <= 0.0) {
    c.Run(bdl_Script_scr_boss_bomberthrow);
    SetOwn(self, V::sprite_index, Sprite(boss_asset::kBossBomberThrow));
    SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
  } else {
    c.Run(bdl_Script_scr_boss_bomber_chase);
    SetOwn(self, V::speed, 0.0);
  }
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_boss_bomber_chase, 1) {
  BDL_SCRIPT("bdl_Script_scr_boss_bomber_chase", 1);
  SetMy(self, V::spd, kWalkSpeed);
  SetOwn(self, V::sprite_index, Sprite(boss_asset::kBossBomberWalk));
  SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
  SetOwn(self, V::image_yscale, My(self, V::dfscale));
  BDL_LINE(2);
  enemy::ChaseWallOrPlayer(self, other, enemy::ChaseFacing::kDrawScale);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_boss_bomberthrow, 1) {
  BDL_SCRIPT("bdl_Script_scr_boss_bomberthrow", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::target, enemy::WallElsePlayer(self, other));
  BDL_LINE(2);
  SetMy(self, V::i, enemy::CreateHere(self, other, boss_asset::kGrenade));
  const bdl::Value grenade = My(self, V::i), target = My(self, V::target);
  Set(self, other, grenade, V::speed, kThrowSpeed);
  const bdl::Value aim = c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x),
                                Get(self, other, target, V::y));
  Set(self, other, grenade, V::image_angle, aim);
  Set(self, other, grenade, V::direction, aim);
  BDL_LINE(3);
  SetMy(self, V::cooldown, kThrowCooldown);
  return result;
}

GAME_BINDER(scr_boss_bomberai)
GAME_BINDER(scr_boss_bomber_chase)
GAME_BINDER(scr_boss_bomberthrow)
