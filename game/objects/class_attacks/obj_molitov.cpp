// The rifleman's fire bottle. Thrown to the side it fakes a lobbed flight seen
// from above: it tilts 45 degrees up on its first step, bends 2 degrees down a
// step and comes down once it is `tol` px below its throw point, no sooner than
// its 10th step, with its shadow on that landing line. Thrown up or down it
// flies straight, slows by maxspeed / 80 a step and comes down where it stops.
// It spins all the way. It shatters early on an enemy or an enemy base, but
// only while it has a collision shape: a sideways bottle has one only while its
// last Draw found it at its throw height. Shattering always spreads 32 floor
// fires.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kBottleSprite = 565, kBottleShadow = 138, kBottleFire = 46, kBottleThrowSound = 12;
constexpr int kBottleFires = 32;

bool BottleThrown(CInstance* self, double facing) { return My(self, V::dfdir) == facing; }
bool BottleSideways(CInstance* self) { return BottleThrown(self, 0.0) || BottleThrown(self, 180.0); }

// A sideways throw, `sign` 1 to the right and -1 to the left.
void BottleArc(CInstance* self, CInstance* other, double sign) {
  const bdl::Ctx c{self, other};
  if (My(self, V::phase) == 0.0) {
    SetOwn(self, V::direction, Own(self, V::direction) + sign * My(self, V::dshift));
    AddMy(self, V::phase, 1.0);
  }
  if (My(self, V::phase) == 1.0) SetOwn(self, V::direction, Own(self, V::direction) - sign * My(self, V::grav));
  if (My(self, V::shoty) <= Own(self, V::y) - My(self, V::tol) && My(self, V::life) <= 20.0)
    c.Call(F::instance_destroy);
}

void BottleShatter(CInstance* self, CInstance* other) { bdl::Ctx{self, other}.Call(F::instance_destroy); }
}  // namespace

void bdl_Object_obj_molitov_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_molitov_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::pierce, 10.0);
  SetMy(self, V::damage, 1.0);
  SetOwn(self, V::image_xscale, 1.0);
  SetOwn(self, V::image_yscale, 1.0);
  BDL_LINE(2);
  SetOwn(self, V::sprite_index, Sprite(kBottleSprite));
  SetOwn(self, V::image_speed, 0.0);
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::life, 30.0);
  BDL_LINE(3);
  SetMy(self, V::hasgravity, true);
  SetMy(self, V::phase, 0.0);
  SetMy(self, V::phasetimer, 20.0);
  SetMy(self, V::grav, 2.0);
  SetMy(self, V::dshift, 45.0);
  SetMy(self, V::dfdir, 0.0);
  SetMy(self, V::dir, 0.0);
  BDL_LINE(4);
  SetMy(self, V::tol, c.Call(F::irandom_range, bdl::Value(-32.0), bdl::Value(32.0)) + 32.0);
  SetMy(self, V::inenemy, false);
  SetMy(self, V::isfire, false);
  BDL_LINE(6);
  SetMy(self, V::maxspeed, c.Call(F::irandom_range, bdl::Value(-1.0), bdl::Value(1.0)) + 8.0);
  SetOwn(self, V::speed, My(self, V::maxspeed));
  SetMy(self, V::shoty, Own(self, V::y));
  SetMy(self, V::shotx, Own(self, V::x));
  BDL_LINE(8);
  c.Call(F::audio_play_sound, Sound(kBottleThrowSound), bdl::Value(1.0), Bool(false));
  SetMy(self, V::checked, false);
  SetOwn(self, V::depth, -10.0);
  SetOwn(self, V::sprite_index, -1.0);
}

void bdl_Object_obj_molitov_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_molitov_Step_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + (c.Call(F::random, bdl::Value(10.0)) + 13.0));
  SubMy(self, V::phasetimer, 1.0);
  SubMy(self, V::life, 1.0);
  BDL_LINE(3);
  // Shattering runs the Destroy event at once; the rest of this event still runs.
  if (BottleThrown(self, 0.0)) BottleArc(self, other, 1.0);
  if (BottleThrown(self, 180.0)) BottleArc(self, other, -1.0);
  BDL_LINE(5);
  if (BottleThrown(self, 90.0) || BottleThrown(self, 270.0)) {
    SetOwn(self, V::speed, Own(self, V::speed) - My(self, V::maxspeed) / 80.0);
    if (Own(self, V::speed) <= 0.0) c.Call(F::instance_destroy);
    SetOwn(self, V::direction, Own(self, V::direction) + My(self, V::grav) * My(self, V::dir));
  }
}

void bdl_Object_obj_molitov_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_molitov_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_sprite_ext, Sprite(kBottleSprite), bdl::Value(0.0), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle),
         bdl::Value(colour::kWhite), bdl::Value(1.0));
  if (!BottleSideways(self)) return;
  BDL_LINE(2);
  // Below the bottle on its landing line: negative (drawn turned over) while the bottle is above
  // the line, largest and darkest at the top of the arc, nothing once it is down.
  const bdl::Value drop = Own(self, V::y) - My(self, V::shoty) - My(self, V::tol);
  SetMy(self, V::sizedraw, drop / 70.0);
  SetMy(self, V::shadowalpha, c.Call(F::abs, drop * 0.00390625));
  SetMy(self, V::toldistance, 18.0);
  SetMy(self, V::damage, 3.0 * GetGlobal(V::gunlvl));
  BDL_LINE(4);
  c.Call(F::draw_sprite_ext, Sprite(kBottleShadow), bdl::Value(0.0), Own(self, V::x),
         My(self, V::shoty) + My(self, V::tol), My(self, V::sizedraw), My(self, V::sizedraw), bdl::Value(0.0),
         bdl::Value(colour::kWhite), My(self, V::shadowalpha));
  BDL_LINE(5);
  // Only at its throw height does the bottle keep a collision shape.
  const bool atThrowHeight = Own(self, V::y) == My(self, V::shoty);
  SetOwn(self, V::sprite_index, atThrowHeight ? Sprite(kBottleSprite) : bdl::Value(-1.0));
}

void bdl_Object_obj_molitov_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_molitov_Collision_obj_enemy");
  BottleShatter(self, other);
}

void bdl_Object_obj_molitov_Collision_obj_enemy_base(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_molitov_Collision_obj_enemy_base");
  BottleShatter(self, other);
}

void bdl_Object_obj_molitov_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_molitov_Destroy_0");
  const bdl::Ctx c{self, other};
  for (int n = 0; n < kBottleFires; ++n) {
    SetMy(self, V::i, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kBottleFire)));
    const bdl::Value fire = My(self, V::i);
    Set(self, other, fire, V::direction, c.Call(F::irandom, bdl::Value(360.0)));
    Set(self, other, fire, V::speed, c.Call(F::irandom_range, bdl::Value(1.0), bdl::Value(3.0)));
  }
  BDL_LINE(2);
  // Only the last fire, the one `i` still holds, starts at double size.
  const bdl::Value last = My(self, V::i);
  Set(self, other, last, V::image_xscale, 2.0);
  Set(self, other, last, V::image_yscale, 2.0);
}
