// scr_holdingitem(): Vavu & Ridudor's held weapon (class 9 only): its sprite, size and tilt,
// animated after an attack (the flintlock's and cutlass's swing, the cannon's size pulse and its
// charge-up tilt and spark). Facing up, the weapon is drawn here, behind the body.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {

constexpr int32_t kFlintlockSprite = 469, kCutlassSprite = 470, kCannonSprite = 76, kChargeSpark = 530;

// Resets all four held-item fields, so it must run before a weapon's animation overrides tilt or
// size.
void Hold(CInstance* self, int32_t sprite, double size, double tilt) {
  SetMy(self, V::heldsprite, Sprite(sprite));
  SetMy(self, V::subimage, 0.0);
  SetMy(self, V::size, size);
  SetMy(self, V::tilt, tilt);
}
// Tilt and subimage are read from the instance at the call, so they must be set first.
// scr_draw_gun_in_hand draws only while the player stands still.
void DrawHeld(CInstance* self, CInstance* other, const RValue& sprite, const RValue& dx, const RValue& dy,
              const RValue& scale) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_draw_gun_in_hand, sprite, My(self, V::subimage), dx, dy, scale, scale, My(self, V::tilt));
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_holdingitem, 1) {
  BDL_SCRIPT("bdl_Script_scr_holdingitem", 1);
  if (My(self, V::character) != 9.0) return result;
  BDL_LINE(2);
  // Falls below 0 without a floor; the animating test guards each use of w(), so its division runs
  // only during an animation.
  SetMy(self, V::weaponanimationtime, My(self, V::weaponanimationtime) - 1.0);
  // Defaults for a weapon other than 1 to 3, which keeps its earlier heldsprite and subimage.
  SetMy(self, V::tilt, 20.0);
  SetMy(self, V::size, 0.5);
  const bdl::Value weapon = My(self, V::weapon);
  const bdl::Value direction = Own(self, V::direction);
  const bool animating = My(self, V::weaponanimationtime) > 0.0;
  const bool sideways = direction == 0.0 || direction == 180.0;
  const bool upright = direction == 90.0 || direction == 270.0;
  // w: the share of the attack animation still to run.
  auto w = [&] { return My(self, V::weaponanimationtime) / My(self, V::maxweaponanimationtime); };
  BDL_LINE(3);
  if (weapon == 1.0) {
    Hold(self, kFlintlockSprite, 0.5, 20);
    // With half the animation left the tilt is 10 sideways or -20 upright; facing up,
    // scr_draw_gun_in_hand turns -20 into 90 + 10 = 100.
    if (animating && sideways) SetMy(self, V::tilt, bdl::Sub(20.0, bdl::Mul(w(), 20.0)));
    if (animating && upright) SetMy(self, V::tilt, bdl::Sub(0.0, bdl::Mul(w(), 40.0)));
  }
  BDL_LINE(4);
  if (weapon == 2.0) {
    Hold(self, kCutlassSprite, 0.6, 20);
    // Sideways the tilt runs from -70 to 110. The upright range, -140 to 220, is doubled because
    // scr_draw_gun_in_hand halves the tilt there, giving the same 180 degree sweep.
    if (animating && sideways) SetMy(self, V::tilt, bdl::Sub(110.0, bdl::Mul(w(), 180.0)));
    if (animating && upright) SetMy(self, V::tilt, bdl::Sub(220.0, bdl::Mul(w(), 360.0)));
  }
  BDL_LINE(5);
  if (weapon == 3.0) {
    Hold(self, kCannonSprite, 0.75, 0);
    if (My(self, V::startup) > 0.0) {
      const bdl::Value p = My(self, V::startup) / My(self, V::startuptime);
      SetMy(self, V::tilt, 0.0);
      // Each threshold above p adds -8: p = 0.65 is below three of them, so -24; under 0.4 the
      // tilt reaches -48.
      for (double threshold : {0.9, 0.8, 0.7, 0.6, 0.5, 0.4})
        if (p < threshold) SetMy(self, V::tilt, My(self, V::tilt) + (-8.0));
      const bdl::Value offset = p * 16.0;
      // At p = 0.5 the spark sits 8 pixels off at scale 0.25. Drawn before the weapon, it lies
      // beneath it when facing up.
      DrawHeld(self, other, Sprite(kChargeSpark), offset, offset, p / 2.0);
    }
    // Shrinks from 1.5 to 0.75 as the animation runs out; halfway it is 1.125.
    if (animating)
      SetMy(self, V::size, bdl::Add(0.75, bdl::Mul(w(), 0.75)));
    else
      SetMy(self, V::size, 0.75);
  }
  BDL_LINE(6);
  if (direction == 90.0)
    DrawHeld(self, other, My(self, V::heldsprite), bdl::Value(0.0), bdl::Value(0.0), My(self, V::size));
  return result;
}

GAME_BINDER(scr_holdingitem)
