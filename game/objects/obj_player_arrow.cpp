// The archer's arrow. Seen from above it fakes a lobbed flight: shot sideways
// it tilts up on its first step, turns down by `grav` a step and lands on a
// line `tol` px below where it was shot; shot up or down it keeps its heading,
// grows while it rises, shrinks as it falls and ends when its speed runs out.
// It can be hit only near the ground (the Draw event sets its mask), rolls once
// for fire, pays one pierce per step of enemy contact and leaves stuck arrows
// (and a fire patch when burning) where it ends. Enemies take its damage in
// their own collision events.
#include <cmath>

#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kPlayerArrowSprite = 568, kPlayerArrowFlame = 354, kPlayerArrowShadow = 138;
constexpr int32_t kPlayerArrowStuck = 421, kPlayerArrowFire = 46, kPlayerArrowEnemy = 87;
constexpr double kPlayerArrowWhite = 16777215;

bool ArrowFacing(CInstance* self, double facing) { return My(self, V::dfdir) == facing; }
bool ArrowSideways(CInstance* self) { return ArrowFacing(self, 0.0) || ArrowFacing(self, 180.0); }
bool ArrowUpright(CInstance* self) { return ArrowFacing(self, 90.0) || ArrowFacing(self, 270.0); }
bool ArrowIs(CInstance* self, V v, bool value) { return My(self, v) == Bool(value); }

bdl::Value ArrowMakeHere(CInstance* self, CInstance* other, int32_t object) {
  const bdl::Ctx c{self, other};
  return c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(object));
}

void ArrowDraw(CInstance* self, CInstance* other, int32_t sprite, const RValue& x, const RValue& y,
               const RValue& xscale, const RValue& yscale, const RValue& angle, const RValue& alpha) {
  const bdl::Ctx c{self, other};
  c.Call(F::draw_sprite_ext, Sprite(sprite), bdl::Value(0.0), x, y, xscale, yscale, angle,
         bdl::Value(kPlayerArrowWhite), alpha);
}

// A sideways arrow: the first-step tilt, the turn down, and the end on the
// landing line.
void ArrowSidewaysStep(CInstance* self, CInstance* other, double sign) {
  const bdl::Ctx c{self, other};
  if (My(self, V::phase) == 0.0) {
    SetOwn(self, V::direction, Own(self, V::direction) + sign * My(self, V::dshift));
    AddMy(self, V::phase, bdl::Value(1.0));
  }
  if (My(self, V::phase) == 1.0) SetOwn(self, V::direction, Own(self, V::direction) + (-sign * My(self, V::grav)));
  if (My(self, V::shoty) <= Own(self, V::y) - My(self, V::tol)) c.Call(F::instance_destroy);
}

// An upright arrow: rises and grows, then falls and shrinks (the step that ends
// the rise also starts the fall); the height stays within 0 and maxheight.
void ArrowUprightStep(CInstance* self, CInstance* other, const bdl::Value& g) {
  const bdl::Ctx c{self, other};
  const bdl::Value rise = 2.0 * g, fall = 4.0 * g;
  if (My(self, V::phase) >= 0.0 && My(self, V::phase) < 1.0) {
    AddMy(self, V::height, My(self, V::maxheight) / 20.0);
    AddMy(self, V::phase, rise);
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + rise);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + rise);
  }
  if (My(self, V::phase) >= 1.0 && My(self, V::phase) < 2.0) {
    SetMy(self, V::height, My(self, V::height) - My(self, V::maxheight) / 10.0);
    AddMy(self, V::phase, fall);
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) - fall);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) - fall);
  }
  if (My(self, V::phase) >= 2.5) {
    AddMy(self, V::phase, g);
    c.Call(F::instance_destroy);
  }
  if (My(self, V::height) > My(self, V::maxheight)) SetMy(self, V::height, My(self, V::maxheight));
  if (My(self, V::height) < 0.0) SetMy(self, V::height, 0.0);
}
}  // namespace

void bdl_Object_obj_player_arrow_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_arrow_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::damage, GetGlobal(V::gunlvl));
  SetMy(self, V::pierce, GetGlobal(V::penlvl));
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::dfdir, 0.0);
  SetMy(self, V::phase, 0.0);
  SetMy(self, V::grav, 2.0);
  SetMy(self, V::dshift, 45.0);
  SetMy(self, V::maxheight, 60.0);
  SetMy(self, V::height, 0.0);
  SetMy(self, V::tol, c.Call(F::irandom_range, bdl::Value(-32.0), bdl::Value(32.0)) + 32.0);
  SetMy(self, V::shoty, Own(self, V::y));
  SetMy(self, V::maxspeed, c.Call(F::irandom_range, bdl::Value(-2.0), bdl::Value(2.0)) + 8.0);
  SetMy(self, V::inenemy, false);
  SetMy(self, V::isfire, false);
  SetMy(self, V::checked, false);
  SetOwn(self, V::speed, My(self, V::maxspeed));
  SetOwn(self, V::depth, -10.0);
  SetOwn(self, V::sprite_index, -1.0);
}

void bdl_Object_obj_player_arrow_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_arrow_Step_0");
  const bdl::Ctx c{self, other};
  // Destroying runs the Destroy event at once; the rest of this event still
  // runs.
  if (ArrowFacing(self, 0.0)) ArrowSidewaysStep(self, other, 1.0);
  if (ArrowFacing(self, 180.0)) ArrowSidewaysStep(self, other, -1.0);
  const bdl::Value g = My(self, V::grav) * 0.01;
  if (ArrowUpright(self)) ArrowUprightStep(self, other, g);
  BDL_LINE(2);
  if (ArrowIs(self, V::checked, false)) {
    if (c.Call(F::irandom, bdl::Value(100.0)) < GetGlobal(V::fireodds)) SetMy(self, V::isfire, true);
    SetMy(self, V::checked, true);
  }
  if (ArrowUpright(self)) {
    SetOwn(self, V::speed, Own(self, V::speed) - My(self, V::maxspeed) / 60.0);
    if (Own(self, V::speed) <= 0.0) c.Call(F::instance_destroy);
  }
  SetOwn(self, V::image_angle, Own(self, V::direction));
}

void bdl_Object_obj_player_arrow_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_arrow_Collision_obj_enemy");
  const bdl::Ctx c{self, other};
  if (bdl::Truth(c.Call(F::instance_exists, Object(kPlayerArrowEnemy)))) {
    const bdl::Value enemy = c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(kPlayerArrowEnemy));
    // Only an enemy that survives the hit and is within 8 px carries the arrow.
    if (GetOn(self, other, enemy, V::hp) > My(self, V::damage) && c.Call(F::distance_to_object, enemy) <= 8.0) {
      const bdl::Value stuck = ArrowMakeHere(self, other, kPlayerArrowStuck);
      SetOn(self, other, stuck, V::target, Bool(true));
      SetOn(self, other, stuck, V::f, enemy);
      Set(self, other, stuck, V::image_angle, Own(self, V::image_angle));
    }
  }
  BDL_LINE(2);
  SetMy(self, V::pierce, My(self, V::pierce) - 1.0);
  if (My(self, V::pierce) <= 0.0) {
    SetMy(self, V::inenemy, true);
    c.Call(F::instance_destroy);
  }
}

void bdl_Object_obj_player_arrow_Collision_obj_mwall(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_arrow_Collision_obj_mwall");
  const bdl::Ctx c{self, other};
  const bdl::Value stuck = ArrowMakeHere(self, other, kPlayerArrowStuck);
  Set(self, other, stuck, V::image_angle, Own(self, V::image_angle));
  Set(self, other, stuck, V::speed, 0.0);
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_player_arrow_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_arrow_Destroy_0");
  const bdl::Ctx c{self, other};
  if (!ArrowIs(self, V::inenemy, false)) return;
  const bdl::Value stuck = ArrowMakeHere(self, other, kPlayerArrowStuck);
  Set(self, other, stuck, V::image_angle, Own(self, V::image_angle));
  Set(self, other, stuck, V::direction, Own(self, V::direction));
  SetOn(self, other, stuck, V::ontimer, Bool(true));
  SetOn(self, other, stuck, V::spin, c.Call(F::irandom_range, bdl::Value(-3.0), bdl::Value(3.0)));
  if (ArrowIs(self, V::isfire, true)) ArrowMakeHere(self, other, kPlayerArrowFire);
}

void bdl_Object_obj_player_arrow_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_arrow_Draw_0");
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y), one(1.0), zero(0.0);
  ArrowDraw(self, other, kPlayerArrowSprite, x, y, Own(self, V::image_xscale), Own(self, V::image_yscale),
            Own(self, V::direction), one);
  if (ArrowIs(self, V::isfire, true)) {
    const bdl::Value quarter(0.25);
    ArrowDraw(self, other, kPlayerArrowFlame, x, y, quarter, quarter, zero, one);
  }
  if (ArrowSideways(self)) {
    // Height above the landing line, negative while the arrow is above it.
    const bdl::Value above = y - My(self, V::shoty) - My(self, V::tol);
    SetMy(self, V::sizedraw, above / 70.0);
    SetMy(self, V::shadowalpha, bdl::Value(std::fabs(above.AsReal())) / 256.0);
    SetMy(self, V::toldistance, 18.0);
    SetMy(self, V::damage, GetGlobal(V::gunlvl) * 3.0);
    const bdl::Value size = My(self, V::sizedraw);
    ArrowDraw(self, other, kPlayerArrowShadow, x, My(self, V::shoty) + My(self, V::tol), size, size, zero,
              My(self, V::shadowalpha));
    const bool low = y > My(self, V::shoty) - My(self, V::tol) + My(self, V::toldistance);
    if (low)
      SetOwn(self, V::sprite_index, Sprite(kPlayerArrowSprite));
    else
      SetOwn(self, V::sprite_index, -1.0);
  }
  if (ArrowUpright(self)) {
    if (My(self, V::height) > 0.0) {
      SetMy(self, V::shadowalpha, My(self, V::height) / My(self, V::maxheight) / 2.0);
      SetMy(self, V::sizedraw, My(self, V::height) / My(self, V::maxheight) * 3.0);
      const bdl::Value size = My(self, V::sizedraw);
      ArrowDraw(self, other, kPlayerArrowShadow, x, y + My(self, V::height), size, size, Own(self, V::direction),
                My(self, V::shadowalpha));
    }
    if (My(self, V::phase) >= 2.0)
      SetOwn(self, V::sprite_index, Sprite(kPlayerArrowSprite));
    else
      SetOwn(self, V::sprite_index, -1.0);
  }
}
