// The ball lightning: a small crackling ball that wanders with a jittering heading (up to 3
// degrees either way a step), bounces off solid instances and strikes the nearest enemy within
// its reach (200 px, box to box) whenever its cooldown, counted down once a frame in its Draw, has
// run out: 0.25 plus 2.5 % of the enemy's full health, a 60-step hit pause, a cyan puff on the
// enemy and a jagged line to it; the next strike falls ten frames later. While an enemy is in
// reach a steady line joins them in every frame, and holding Tab shows the reach as a ring. It
// homes while the homing perk is owned, and lives about eleven and a half days. Nothing in the
// game makes one.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kBallLook = 573, kBallSound = 12, kBallPrey = obj::kEnemy;
constexpr double kBallSmoke = 4, kBallPuffSize = 3, kBallCyan = 16776960, kBallTabKey = 9;

void BallPuff(CInstance* self, CInstance* other, const RValue& x, const RValue& y) {
  bdl::Ctx{self, other}.Call(F::effect_create_above, bdl::Value(kBallSmoke), x, y, bdl::Value(kBallPuffSize),
                             bdl::Value(kBallCyan));
}

// The line from the ball to the enemy, without branches, at most `r` wide, in colour -`r`.
void BallLine(CInstance* self, CInstance* other, const RValue& enemy) {
  const bdl::Value r = My(self, V::r);
  bdl::Ctx{self, other}.Run(bdl_Script_scr_draw_lightning, Own(self, V::x), Own(self, V::y),
                            Get(self, other, enemy, V::x), Get(self, other, enemy, V::y), bdl::Value(0.0), r, 0.0 - r,
                            r);
}
}  // namespace

void bdl_Object_obj_ball_lightning_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ball_lightning_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::life, 60000000.0);
  SetMy(self, V::atck_distance, 200.0);
  SetMy(self, V::spin, 0.0);
  SetMy(self, V::damage, 0.25);
  BDL_LINE(2);
  SetOwn(self, V::image_xscale, 0.25);
  SetOwn(self, V::image_yscale, 0.25);
  SetOwn(self, V::image_speed, 0.25);
  SetOwn(self, V::sprite_index, Sprite(kBallLook));
  BDL_LINE(3);
  c.Call(F::audio_play_sound, Sound(kBallSound), bdl::Value(1.0), Bool(false));
  BDL_LINE(4);
  SetMy(self, V::df_cooldown, 10.0);
  SetMy(self, V::cooldown, My(self, V::df_cooldown));
  SetMy(self, V::r, 10.0);
  c.Call(F::alarm_set, bdl::Value(0.0), bdl::Value(10.0));
  BDL_LINE(5);
  BallPuff(self, other, Own(self, V::x), Own(self, V::y));
}

void bdl_Object_obj_ball_lightning_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ball_lightning_Alarm_0");
  BallPuff(self, other, Own(self, V::x), Own(self, V::y));
}

void bdl_Object_obj_ball_lightning_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ball_lightning_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(2);
  c.Call(F::move_bounce_solid, Bool(true));
  // Two draws, in this order: the heading wanders by up to 3 degrees either way.
  const bdl::Value more = c.Call(F::irandom, bdl::Value(3.0));
  const bdl::Value less = c.Call(F::irandom, bdl::Value(3.0));
  c.Call(F::motion_set, Own(self, V::direction) + more - less, Own(self, V::speed));
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + My(self, V::spin));
  BDL_LINE(3);
  if (bdl::Truth(GetGlobal(V::homing))) c.Run(bdl_Script_scr_homing);
}

void bdl_Object_obj_ball_lightning_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_ball_lightning_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
  SubMy(self, V::cooldown, 1.0);
  BDL_LINE(2);
  SetMy(self, V::show, c.Call(F::keyboard_check, bdl::Value(kBallTabKey)));
  if (bdl::Truth(My(self, V::show)))
    c.Call(F::draw_circle, Own(self, V::x), Own(self, V::y), My(self, V::atck_distance) + 35.0, Bool(true));
  BDL_LINE(3);
  if (!bdl::Truth(c.Call(F::instance_exists, Object(kBallPrey)))) return;
  SetMy(self, V::e, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(kBallPrey)));
  const bdl::Value e = My(self, V::e);
  if (!(c.Call(F::distance_to_object, e) <= My(self, V::atck_distance))) return;
  BDL_LINE(4);
  if (My(self, V::cooldown) <= 0.0) {
    SetMy(self, V::r, 10.0);
    const bdl::Value damage = My(self, V::damage);
    SetOn(self, other, e, V::hp, GetOn(self, other, e, V::hp) - (damage + damage * GetOn(self, other, e, V::maxhp) / 10.0));
    SetOn(self, other, e, V::delay, 60.0);
    BallPuff(self, other, Get(self, other, e, V::x), Get(self, other, e, V::y));
    BallLine(self, other, e);
    SetMy(self, V::cooldown, My(self, V::df_cooldown));
  }
  BDL_LINE(5);
  BallLine(self, other, e);
}
