// The thrown boomerang and the boomerang shield, which hurt through short-lived
// hitboxes rather than their own contacts. The boomerang flies four straight
// legs (turning 90, 90 and 45 degrees) while spinning, is gone after 49 steps,
// and while it touches enemies drops a hitbox at most once every `dfcd` steps.
// The shield grows in, slides to a stop, drops a hitbox every second step for
// the first two thirds of its life, then shrinks, fades and goes after 100
// steps. Both kinds of hitbox end in their second step.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kBoomerangHitbox = 43, kShieldHitbox = 44, kShieldSprite = 567;

bdl::Value BoomMakeHere(CInstance* self, CInstance* other, int32_t object) {
  const bdl::Ctx c{self, other};
  return c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(object));
}

// A hitbox's two steps: `i` counts down from 2 and the hitbox goes at 0.
void HitboxAge(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SubMy(self, V::i, 1.0);
  if (My(self, V::i) <= 0.0) c.Call(F::instance_destroy);
}
}  // namespace

void bdl_Object_obj_boomerang_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boomerang_Create_0");
  SetMy(self, V::dfcd, 8.0);
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::damage, 1.0);
  SetMy(self, V::pierce, 5.0);
  SetMy(self, V::playerid, 0.0);
  SetOwn(self, V::image_xscale, 1.0);
  SetOwn(self, V::image_yscale, 1.0);
  SetMy(self, V::phase, 1.0);
  SetMy(self, V::timer, 20.0);
}

void bdl_Object_obj_boomerang_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boomerang_Step_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + 22.0);
  // Each leg: its length after the turn into it and the turn at its end. The
  // legs are separate tests, so a leg just begun is counted down once in the
  // same step.
  struct Leg {
    double nextTimer, turn;
  };
  static const Leg kLegs[3] = {{10, 90}, {12, 90}, {10, 45}};
  for (int leg = 1; leg <= 3; ++leg) {
    if (My(self, V::phase) != double(leg)) continue;
    SubMy(self, V::timer, 1.0);
    if (My(self, V::timer) <= 0.0) {
      SetMy(self, V::phase, My(self, V::phase) + 1.0);
      SetMy(self, V::timer, kLegs[leg - 1].nextTimer);
      SetOwn(self, V::direction, Own(self, V::direction) + kLegs[leg - 1].turn);
    }
  }
  if (My(self, V::phase) == 4.0) {
    SubMy(self, V::timer, 1.0);
    if (My(self, V::timer) <= 0.0) c.Call(F::instance_destroy);
  }
  SubMy(self, V::cooldown, 1.0);
}

void bdl_Object_obj_boomerang_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boomerang_Collision_obj_enemy");
  if (!(My(self, V::cooldown) <= 0.0)) return;
  SetMy(self, V::f, BoomMakeHere(self, other, kBoomerangHitbox));
  const bdl::Value hitbox = My(self, V::f);
  Set(self, other, hitbox, V::image_xscale, 1.0);
  Set(self, other, hitbox, V::image_yscale, 1.0);
  SetOn(self, other, hitbox, V::damage, My(self, V::damage));
  SetMy(self, V::cooldown, My(self, V::dfcd));
}

void bdl_Object_obj_boomerang_hitbox_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boomerang_hitbox_Create_0");
  SetMy(self, V::damage, 1.0);
  SetMy(self, V::i, 2.0);
  SetMy(self, V::pierce, 2.0);
  SetMy(self, V::fire, false);
  SetMy(self, V::playerid, 0.0);
}

void bdl_Object_obj_boomerang_hitbox_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boomerang_hitbox_Step_0");
  HitboxAge(self, other);
}

// The shield's hitbox ages like the boomerang's. Its values all come from the
// shield that drops it; without this lifetime every hitbox would stay for the
// rest of the room and keep hurting. It is not made a child of
// obj_boomerang_hitbox, so that the contacts with that object do not answer to
// it as well.
void bdl_Object_obj_boomerang_shield_hitbox_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boomerang_shield_hitbox_Create_0");
  SetMy(self, V::i, 2.0);
}

void bdl_Object_obj_boomerang_shield_hitbox_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boomerang_shield_hitbox_Step_0");
  HitboxAge(self, other);
}

void bdl_Object_obj_boomerang_shield_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boomerang_shield_Create_0");
  SetMy(self, V::growframes, 7.0);
  SetMy(self, V::minsize, 1.0 / My(self, V::growframes));
  SetOwn(self, V::image_xscale, My(self, V::minsize));
  SetOwn(self, V::image_yscale, My(self, V::minsize));
  SetMy(self, V::damage, 1.0);
  SetMy(self, V::pierce, 1.0);
  SetOwn(self, V::sprite_index, Sprite(kShieldSprite));
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::thrown, false);
  SetMy(self, V::throwdir, 0.0);
  SetMy(self, V::neutral, false);
  SetMy(self, V::maxlife, 100.0);
  SetMy(self, V::life, My(self, V::maxlife));
}

void bdl_Object_obj_boomerang_shield_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boomerang_shield_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  if (My(self, V::neutral) == Bool(false)) {
    const bdl::Value speed = Own(self, V::speed);
    SetOwn(self, V::speed, speed - speed / 20.0);
    if (Own(self, V::speed) <= 0.0) SetOwn(self, V::speed, 0.0);
  }
  BDL_LINE(2);
  if (!(My(self, V::life) >= My(self, V::maxlife) / 2.0 - 16.0)) {
    SetOwn(self, V::sprite_index, -1.0);
    return;
  }
  SetOwn(self, V::sprite_index, Sprite(kShieldSprite));
  if (My(self, V::life) % bdl::Value(2.0) != 0.0) return;
  SetMy(self, V::f, BoomMakeHere(self, other, kShieldHitbox));
  const bdl::Value hitbox = My(self, V::f);
  Set(self, other, hitbox, V::image_xscale, Own(self, V::image_xscale));
  Set(self, other, hitbox, V::image_yscale, Own(self, V::image_yscale));
  Set(self, other, hitbox, V::speed, Own(self, V::speed));
  SetOn(self, other, hitbox, V::damage, My(self, V::damage));
  SetOn(self, other, hitbox, V::playerid, My(self, V::playerid));
}

void bdl_Object_obj_boomerang_shield_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boomerang_shield_Draw_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + 8.0);
  if (My(self, V::life) >= My(self, V::maxlife) - My(self, V::growframes)) {
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + My(self, V::minsize));
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + My(self, V::minsize));
  }
  c.Call(F::draw_sprite_ext, Sprite(kShieldSprite), bdl::Value(0.0), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle), bdl::Value(16777215.0),
         Own(self, V::image_alpha));
  if (My(self, V::life) <= My(self, V::maxlife) / 2.0) {
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) + (-0.03));
    const bdl::Value shrink = 15.0 / My(self, V::maxlife);
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) - shrink);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) - shrink);
  }
}
