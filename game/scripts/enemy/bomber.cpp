// The bomber's behaviour: scr_bomberai counts its throw down and either throws at the end of a
// windup, starts a windup within 100 px of its target (the nearest base wall while any stands,
// else the nearest player), stands, or walks; scr_bomberthrow lobs one grenade straight at that
// target; scr_bomber_chase walks one step toward it, axis by axis, refused where a solid would be
// met, and toward the nearest player instead when the wall lies at x or y 0.
#include "game/scripts/enemy/thrower.h"

using namespace game;
using namespace game::enemy;

namespace {

constexpr int32_t kBomberThrowSprite = 15, kBomberStandSprite = 16, kBomberWalkSprite = 17, kGrenadeObject = 62;

bool BomberAnyPlayer(CInstance* self, CInstance* other) { return Exists(self, other, obj::kParent); }

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_bomberai, 1) {
  BDL_SCRIPT("bdl_Script_scr_bomberai", 1);
  const bdl::Ctx c{self, other};
  SubMy(self, V::cooldown, 1.0);
  SubMy(self, V::delay, 1.0);
  SubMy(self, V::windup, 1.0);
  BDL_LINE(2);
  if (!BomberAnyPlayer(self, other)) return result;
  if (My(self, V::windup) == 0.0) c.Run(bdl_Script_scr_bomberthrow);
  if (My(self, V::delay) > 0.0) return result;
  BDL_LINE(3);
  SetMy(self, V::target, WallElsePlayer(self, other));
  if (!(c.Call(F::distance_to_object, My(self, V::target)) < 100.0)) {
    c.Run(bdl_Script_scr_bomber_chase);
    SetOwn(self, V::speed, 0.0);
  } else if (My(self, V::cooldown) <= 0.0) {
    StartWindup(self, other, kBomberThrowSprite, 0.8);
  } else {
    SetOwn(self, V::sprite_index, Sprite(kBomberStandSprite));
  }
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_bomberthrow, 1) {
  BDL_SCRIPT("bdl_Script_scr_bomberthrow", 1);
  const bdl::Ctx c{self, other};
  if (!BomberAnyPlayer(self, other)) return result;
  SetMy(self, V::target, WallElsePlayer(self, other));
  const bdl::Value target = My(self, V::target);
  if (!bdl::Truth(c.Call(F::instance_exists, target))) return result;
  BDL_LINE(2);
  SetMy(self, V::i, CreateHere(self, other, kGrenadeObject));
  const bdl::Value grenade = My(self, V::i);
  Set(self, other, grenade, V::speed, 14.0);
  const auto aim = [&] {
    return c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x),
                  Get(self, other, target, V::y));
  };
  Set(self, other, grenade, V::image_angle, aim());
  Set(self, other, grenade, V::direction, aim());
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_bomber_chase, 1) {
  BDL_SCRIPT("bdl_Script_scr_bomber_chase", 1);
  SetMy(self, V::spd, 0.75 * GetGlobal(V::enemySpeedMultiplier));
  SetOwn(self, V::sprite_index, Sprite(kBomberWalkSprite));
  SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
  BDL_LINE(2);
  ChaseWallOrPlayer(self, other, ChaseFacing::kDrawScale);
  return result;
}

GAME_BINDER(scr_bomberai)
GAME_BINDER(scr_bomberthrow)
GAME_BINDER(scr_bomber_chase)
