// The rockets. obj_rocket, fired by the rocket shot scripts: for its first 60 steps it creeps
// forward at 0.25 and grows to full size; then it speeds up by 15 % a step to 12, puffs black
// smoke every 10 steps, turns on the nearest enemy within 150 pixels and flies 240 steps at most.
// obj_rocketOLD flies at its creator's speed from the start, double size, with large puffs.
// obj_rocket_grenade has no flight of its own. Each is gone at its first enemy or enemy base and
// leaves an explosion: the two launcher rockets' scaled by the defenses' damage factor and the
// launcher level, the grenade's with its own damage and pierce.
#include "game/scripts/defense/heavy_defense.h"

using namespace game;
using namespace game::defense;
using namespace game::defense::heavy_asset;

namespace {
constexpr double kRisingSmoke = 5, kBlack = 0;

// Smoke every 10 steps, the life counted down (gone at 0, the step runs on), and the homing.
void Fly(CInstance* self, CInstance* other, double puff) {
  const bdl::Ctx c{self, other};
  SubMy(self, V::cooldown, 1.0);
  if (My(self, V::cooldown) <= 0.0) {
    c.Call(F::effect_create_above, bdl::Value(kRisingSmoke), Own(self, V::x), Own(self, V::y), bdl::Value(puff),
           bdl::Value(kBlack));
    SetMy(self, V::cooldown, 10.0);
  }
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  c.Run(bdl_Script_scr_homing);
}

// The launcher rockets' explosion: (10 + 5 x damage) x the damage factor, the rocket's pierce,
// and 20 % larger a launcher level.
void LauncherExplosion(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::i, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kPlayerExplosion)));
  const bdl::Value i = My(self, V::i);
  SetOn(self, other, i, V::damage, (10.0 + My(self, V::damage) * 5.0) * GetGlobal(V::defenseDamageeMultiplier));
  SetOn(self, other, i, V::pierce, My(self, V::pierce));
  const bdl::Value scale = 1.0 + GetGlobal(V::rocketlvl) * 0.2;
  Set(self, other, i, V::image_xscale, scale);
  Set(self, other, i, V::image_yscale, scale);
}
}  // namespace

void bdl_Object_obj_rocket_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::pierce, 1.0 * GetGlobal(V::penlvl));
  SetMy(self, V::damage, 1.0);
  c.Run(bdl_Script_scr_hurtsound, Sound(def_asset::kShotSound));
  BDL_LINE(2);
  SetMy(self, V::life, 240.0);
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::startupTimeMax, 60.0);
  SetMy(self, V::startupTime, My(self, V::startupTimeMax));
  SetMy(self, V::topSpeed, 12.0);
  SetMy(self, V::maxImageXscale, 1.0);
  SetMy(self, V::growRate, My(self, V::maxImageXscale) / 60.0);
  SetOwn(self, V::image_xscale, My(self, V::growRate));
  SetOwn(self, V::image_yscale, My(self, V::growRate));
}

void bdl_Object_obj_rocket_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_Step_0");
  if (My(self, V::startupTime) > 0.0) {
    // The first step undoes any scale the creator set.
    if (My(self, V::startupTime) == My(self, V::startupTimeMax)) {
      SetOwn(self, V::image_xscale, My(self, V::growRate));
      SetOwn(self, V::image_yscale, My(self, V::growRate));
    }
    SubMy(self, V::startupTime, 1.0);
    SetOwn(self, V::speed, 0.25);
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + My(self, V::growRate));
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + My(self, V::growRate));
  }
  BDL_LINE(2);
  // A separate test: the last start-up step is also the first flight step.
  if (My(self, V::startupTime) <= 0.0) {
    SetOwn(self, V::speed, Own(self, V::speed) * 1.15);
    if (Own(self, V::speed) >= My(self, V::topSpeed)) SetOwn(self, V::speed, My(self, V::topSpeed));
    Fly(self, other, 0.5);
  }
}

void bdl_Object_obj_rocket_Collision_obj_enemy_base(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_Collision_obj_enemy_base");
  DestroySelf(self, other);
}

void bdl_Object_obj_rocket_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_Collision_obj_enemy");
  DestroySelf(self, other);
}

void bdl_Object_obj_rocket_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_Destroy_0");
  LauncherExplosion(self, other);
}

void bdl_Object_obj_rocket_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
}

void bdl_Object_obj_rocket_grenade_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_grenade_Create_0");
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::pierce, 10.0);
  SetMy(self, V::damage, 1.0);
  SetOwn(self, V::image_xscale, 0.5);
  SetOwn(self, V::image_yscale, 0.5);
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::life, 600.0);
}

void bdl_Object_obj_rocket_grenade_Collision_obj_enemy_base(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_grenade_Collision_obj_enemy_base");
  DestroySelf(self, other);
}

void bdl_Object_obj_rocket_grenade_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_grenade_Collision_obj_enemy");
  DestroySelf(self, other);
}

// The grenade's explosion carries its own damage and pierce, at the explosion's own size.
void bdl_Object_obj_rocket_grenade_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_grenade_Destroy_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::i, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kPlayerExplosion)));
  const bdl::Value i = My(self, V::i);
  SetOn(self, other, i, V::damage, My(self, V::damage));
  SetOn(self, other, i, V::pierce, My(self, V::pierce));
}

void bdl_Object_obj_rocketOLD_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocketOLD_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::pierce, 1.0 * GetGlobal(V::penlvl));
  SetMy(self, V::damage, 1.0);
  SetOwn(self, V::image_xscale, 2.0);
  SetOwn(self, V::image_yscale, 2.0);
  c.Run(bdl_Script_scr_hurtsound, Sound(def_asset::kShotSound));
  SetMy(self, V::life, 240.0);
  SetMy(self, V::playerid, 0.0);
}

void bdl_Object_obj_rocketOLD_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocketOLD_Step_0");
  Fly(self, other, 2.0);
}

void bdl_Object_obj_rocketOLD_Collision_obj_enemy_base(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocketOLD_Collision_obj_enemy_base");
  DestroySelf(self, other);
}

void bdl_Object_obj_rocketOLD_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocketOLD_Collision_obj_enemy");
  DestroySelf(self, other);
}

void bdl_Object_obj_rocketOLD_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocketOLD_Destroy_0");
  LauncherExplosion(self, other);
}
