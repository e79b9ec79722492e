// The EMP wave: a pulse that stays where it was made, grows faster each step and fades over its
// last 20. It has a shape only in the step after each Draw at a life that is a multiple of 5, so
// an enemy inside it is hit at most five times in a life of 25; each hit step also cuts the damage
// by life / maxlife (the hits of a damage-10 wave are 10, 8, 4.8, 1.92 and 0.384). The touched
// enemy takes the damage and a 300-step stun in its own event. scr_emp makes one 20 pixels below
// its caller; scr_emp_damage (which nothing calls) works out a damage by EMP level.
#include "game/scripts/defense/heavy_defense.h"

using namespace game;
using namespace game::defense;
using namespace game::defense::heavy_asset;

namespace {
constexpr double kWhite = 16777215, kRed = 255;
}

void bdl_Object_obj_empwave_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_empwave_Create_0");
  SetMy(self, V::maxlife, 25.0);
  SetMy(self, V::life, My(self, V::maxlife));
  SetMy(self, V::damage, 0.5);
  SetMy(self, V::color, kWhite);
  SetMy(self, V::grow, 0.1);
  SetOwn(self, V::image_xscale, 1.0);
  SetOwn(self, V::image_yscale, 1.0);
}

void bdl_Object_obj_empwave_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_empwave_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 20.0) SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.05);
  BDL_LINE(2);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(3);
  SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + My(self, V::grow));
  SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + My(self, V::grow));
  AddMy(self, V::grow, 0.05);
}

void bdl_Object_obj_empwave_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_empwave_Draw_0");
  const bdl::Ctx c{self, other};
  const bdl::Value period = c.Call(F::round, My(self, V::maxlife) / 5.0);
  if (bdl::Mod(My(self, V::life), period) == 0.0) {
    SetOwn(self, V::sprite_index, Sprite(kEmpWaveSprite));
    SetMy(self, V::color, kRed);
    SetMy(self, V::damage, My(self, V::damage) * My(self, V::life) / My(self, V::maxlife));
  } else {
    SetOwn(self, V::sprite_index, -1.0);
    SetMy(self, V::color, kWhite);
  }
  BDL_LINE(2);
  c.Call(F::draw_sprite_ext, Sprite(kEmpWaveSprite), Own(self, V::image_index), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle), My(self, V::color),
         Own(self, V::image_alpha));
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_emp, 1) {
  BDL_SCRIPT("bdl_Script_scr_emp", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value damage(bdl::Arg(argc, argv, 0));
  SetMy(self, V::bullet,
        c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y) + 20.0, Object(kEmpWave)));
  BDL_LINE(2);
  const bdl::Value wave = My(self, V::bullet);
  Set(self, other, wave, V::image_angle, Own(self, V::direction));
  SetOn(self, other, wave, V::damage, damage);
  Set(self, other, wave, V::image_xscale, 1.0);
  Set(self, other, wave, V::image_yscale, 1.0);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_emp_damage, 1) {
  BDL_SCRIPT("bdl_Script_scr_emp_damage", 1);
  SetMy(self, V::f, GetGlobal(V::emplvl));
  if (My(self, V::f) <= 0.0) SetMy(self, V::f, 1.0);
  BDL_LINE(2);
  const int row = LevelRow(My(self, V::f), 7);
  if (row >= 0) SetMy(self, V::damage, 0.1 + 0.025 * row);
  return result;
}

GAME_BINDER(scr_emp)
GAME_BINDER(scr_emp_damage)
