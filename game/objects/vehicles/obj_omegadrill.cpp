// The omega drill: a heavy drilling vehicle with 500 x difficulty health that turns slowly toward
// the nearest player and, whenever it is not within 1 px of the nearest wall, drives at a fixed
// 2 px a step with its body turned to its heading; against a wall it keeps the speed and angle it
// had and bores on while the wall's own collision wears the wall down. A hit pauses those drive
// checks (60 steps for either attack it takes); steering and smoke go on. It shows its health
// unrounded. Destroyed, it leaves its wreck, launches its drill head along its heading and pays
// its own kill.
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

namespace {

// What both of its hits begin with: the hit sound played beside any other and a blood splash.
void HitMark(CInstance* self, CInstance* other) {
  boss::PlayHitSound(self, other);
  enemy::CreateHere(self, other, vehicle_asset::kBlood);
}

}  // namespace

void bdl_Object_obj_omegadrill_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_omegadrill_Create_0");
  BDL_LINE(1);
  for (V counter : {V::shockcd, V::lightningtimer, V::delay}) SetMy(self, counter, 0.0);
  SetMy(self, V::df_money, 100.0);
  SetMy(self, V::poison, 0.0);
  SetMy(self, V::crit, false);
  SetMy(self, V::i, 0.0);
  BDL_LINE(2);
  SetMy(self, V::hp, 500.0 * GetGlobal(V::difficulty));
  SetMy(self, V::maxhp, 500.0 * GetGlobal(V::difficulty));
  BDL_LINE(3);
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::cooldown, 0.0);
  SetOwn(self, V::image_xscale, 2.0);
  SetOwn(self, V::image_yscale, 2.0);
  BDL_LINE(4);
  if (!PlayerExists(self, other)) return;
  SetMy(self, V::tar, NearestPlayer(self, other));
  if (Found(self, other, My(self, V::tar))) SetOwn(self, V::direction, BearingOf(self, other, My(self, V::tar)));
}

void bdl_Object_obj_omegadrill_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_omegadrill_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (bdl::Truth(GetGlobal(V::debug))) {
    SetOwn(self, V::speed, 0.0);
  } else if (My(self, V::delay) <= 0.0 && PlayerExists(self, other)) {
    BDL_LINE(2);
    SetMy(self, V::target, NearestPlayer(self, other));
    SetMy(self, V::wall, enemy::Nearest(self, other, vehicle_asset::kWallWood));
    if (c.Call(F::distance_to_object, My(self, V::wall)) >= 1.0) {
      SetOwn(self, V::image_angle, Own(self, V::direction));
      SetOwn(self, V::speed, 2.0);
    }
  }
  BDL_LINE(3);
  SubMy(self, V::delay, 1.0);
  BDL_LINE(4);
  if (!PlayerExists(self, other)) return;
  TankSteer(self, other);
  SmokePuff(self, other, 20.0, V::cooldown);
}

void bdl_Object_obj_omegadrill_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_omegadrill_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
  BDL_LINE(2);
  boss::SmallHealthBar(self, other, false);
}

void bdl_Object_obj_omegadrill_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_omegadrill_Destroy_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::f, enemy::CreateHere(self, other, vehicle_asset::kDeadDrill));
  const bdl::Value wreck = My(self, V::f);
  for (V v : {V::image_xscale, V::image_yscale, V::image_angle}) Set(self, other, wreck, v, Own(self, v));
  BDL_LINE(2);
  SetMy(self, V::i, enemy::CreateHere(self, other, vehicle_asset::kDrill));
  const bdl::Value head = My(self, V::i);
  Set(self, other, head, V::speed, 10.0);
  Set(self, other, head, V::image_angle, Own(self, V::image_angle));
  Set(self, other, head, V::direction, Own(self, V::direction));
  BDL_LINE(3);
  SetGlobal(V::kills, GetGlobal(V::kills) + 1.0);
  c.Run(bdl_Script_scr_money_drop, My(self, V::df_money));
  c.Run(bdl_Script_scr_deathdamage);
  SetGlobal(V::xp, GetGlobal(V::xp) + 25.0);
  BDL_LINE(4);
  if (c.Call(F::irandom, bdl::Value(25.0)) == 25.0) {
    enemy::CreateHere(self, other, obj::kGoldGet);
    SetGlobal(V::gold, GetGlobal(V::gold) + 1.0);
  }
}

// A player explosion costs 0.1 a step whatever its damage, lights the next smoke puff at once and
// pauses the drive checks for 60 steps.
void bdl_Object_obj_omegadrill_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_omegadrill_Collision_obj_player_explosion");
  HitMark(self, other);
  BDL_LINE(2);
  SubMy(self, V::hp, 0.1);
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::delay, 60.0);
  boss::VictimDeathTest(self, other);
}

// S. Ravu's sword: (gunlvl - 1) + gunlvl x 2 x penlvl a step, never critical, behind a red burst.
void bdl_Object_obj_omegadrill_Collision_obj_sward_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_omegadrill_Collision_obj_sward_hitbox");
  const bdl::Ctx c{self, other};
  c.Call(F::effect_create_above, bdl::Value(0.0), Own(self, V::x), Own(self, V::y), bdl::Value(0.25),
         bdl::Value(255.0));
  HitMark(self, other);
  BDL_LINE(2);
  const bdl::Value gunlvl = GetGlobal(V::gunlvl);
  SubMy(self, V::hp, (gunlvl - 1.0) + gunlvl * 2.0 * GetGlobal(V::penlvl));
  SetMy(self, V::i, enemy::Nearest(self, other, vehicle_asset::kSwardHitbox));
  SetMy(self, V::delay, 60.0);
  boss::VictimDeathTest(self, other);
}
