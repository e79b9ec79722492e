// The shock wave: released where its releaser stands, it stays there, swells to about 48 times its
// sprite in 30 steps and fades over its last 20. Its shape exists only in the step after each Draw
// at a life that is a multiple of 10, so what it covers is hit in pulses: 1 in its first step, the
// base damage of the shockwave level at life 19 and half of it at life 9 (the quarter set at life 5
// is never delivered). The touched enemies work out their own losses from its damage.
// scr_shockwave releases one; scr_shock_damage (which nothing calls) works out a damage by level.
#include "game/scripts/defense/heavy_defense.h"

using namespace game;
using namespace game::defense;
using namespace game::defense::heavy_asset;

namespace {
constexpr int64_t kEndlessPierce = 99999999999999999LL;
constexpr double kWaveBaseDamage[7] = {10, 15, 20, 25, 30, 35, 40};
constexpr double kShockLevelDamage[7] = {0.25, 0.5, 0.75, 1, 1.25, 1.5, 2};
}  // namespace

void bdl_Object_obj_waveofshock_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_waveofshock_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::damage, 1.0);
  SetMy(self, V::maxlife, 30.0);
  SetMy(self, V::life, My(self, V::maxlife));
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::dfdamage, 1.0);
  SetMy(self, V::dfsprite, Sprite(kShockWaveSprite));
  BDL_LINE(2);
  const int row = LevelRow(GetGlobal(V::shocklvl), 7);
  if (row >= 0) SetMy(self, V::dfdamage, kWaveBaseDamage[row]);
  BDL_LINE(3);
  SetMy(self, V::functionGun, false);
  SetMy(self, V::grow, 1.0);
  c.Run(bdl_Script_scr_hurtsound, Sound(def_asset::kShotSound));
  SetOwn(self, V::image_xscale, 1.0);
  SetOwn(self, V::image_yscale, 1.0);
}

void bdl_Object_obj_waveofshock_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_waveofshock_Step_0");
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 20.0) SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.05);
  BDL_LINE(2);
  const bdl::Value life = My(self, V::life);
  if (life == 25.0) SetMy(self, V::damage, My(self, V::dfdamage));
  if (life == 15.0) SetMy(self, V::damage, My(self, V::dfdamage) / 2.0);
  if (life == 5.0) SetMy(self, V::damage, My(self, V::dfdamage) / 4.0);
  BDL_LINE(3);
  SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + My(self, V::grow));
  SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + My(self, V::grow));
  AddMy(self, V::grow, 0.04);
}

void bdl_Object_obj_waveofshock_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_waveofshock_Draw_0");
  const bdl::Ctx c{self, other};
  // The shape for the next step's collisions: only after a Draw at a multiple of 10.
  const bool pulse = bdl::Mod(My(self, V::life), 10.0) == 0.0;
  SetOwn(self, V::sprite_index, pulse ? My(self, V::dfsprite) : bdl::Value(-1.0));
  BDL_LINE(2);
  c.Call(F::draw_sprite_ext, My(self, V::dfsprite), Own(self, V::image_index), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), bdl::Value(0.0), bdl::Value(16777215.0),
         Own(self, V::image_alpha));
  BDL_LINE(3);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_shockwave, 1) {
  BDL_SCRIPT("bdl_Script_scr_shockwave", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::bullet, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kWaveOfShock)));
  BDL_LINE(2);
  const bdl::Value bullet = My(self, V::bullet);
  Set(self, other, bullet, V::direction, Own(self, V::direction));
  Set(self, other, bullet, V::image_angle, Own(self, V::direction));
  bdl::Value pierce;
  pierce.ConstructFromInt64(kEndlessPierce);
  SetOn(self, other, bullet, V::pierce, pierce);
  SetOn(self, other, bullet, V::maxlife, 30.0);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_shock_damage, 1) {
  BDL_SCRIPT("bdl_Script_scr_shock_damage", 1);
  SetMy(self, V::f, GetGlobal(V::shocklvl));
  if (My(self, V::f) <= 0.0) SetMy(self, V::f, 1.0);
  BDL_LINE(2);
  const int row = LevelRow(My(self, V::f), 7);
  if (row >= 0) SetMy(self, V::gdamage, kShockLevelDamage[row]);
  BDL_LINE(3);
  const bdl::Value gdamage = My(self, V::gdamage);
  SetMy(self, V::damage, GenBonus(2) ? gdamage + GetGlobal(V::genlvl) * gdamage * 0.2 : bdl::Value(gdamage));
  return result;
}

GAME_BINDER(scr_shockwave)
GAME_BINDER(scr_shock_damage)
