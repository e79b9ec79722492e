// scr_shoot_lightning(): a lightning strike at a distance, which nothing in the
// game casts. It draws the caster, marks the point 180 px along its facing as
// the strike's drawing target (for lightningDrawTimeMax frames), leaves a
// stationary bolt there and locks the caster in the casting pose for 20 steps.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kStrikeObject = 218;
constexpr double kStrikeReach = 180, kStrikeHold = 20;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_shoot_lightning, 1) {
  BDL_SCRIPT("bdl_Script_scr_shoot_lightning", 1);
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
  BDL_LINE(2);
  const bdl::Value facing = Own(self, V::direction);
  SetMy(self, V::lightningDrawX, Own(self, V::x) + c.Call(F::lengthdir_x, bdl::Value(kStrikeReach), facing));
  SetMy(self, V::lightningDrawY, Own(self, V::y) + c.Call(F::lengthdir_y, bdl::Value(kStrikeReach), facing));
  SetMy(self, V::lightningDrawTime, My(self, V::lightningDrawTimeMax));
  BDL_LINE(3);
  SetMy(self, V::bullet,
        c.Run(bdl_Script_instance_create, My(self, V::lightningDrawX), My(self, V::lightningDrawY),
              Object(kStrikeObject)));
  const bdl::Value strike = My(self, V::bullet);
  Set(self, other, strike, V::speed, 0.0);
  SetOn(self, other, strike, V::pierce, 100.0);
  SetOn(self, other, strike, V::damage, 1.0);
  BDL_LINE(4);
  SetMy(self, V::cause, 1.0);
  SetMy(self, V::cd, 60.0);
  SetMy(self, V::delay, kStrikeHold);
  SetMy(self, V::cooldown, kStrikeHold);
  return result;
}

GAME_BINDER(scr_shoot_lightning)
