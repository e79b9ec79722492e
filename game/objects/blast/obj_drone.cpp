// Rodez's drone. A thin shell over the drone scripts: its first step loads its
// type's statistics and every step runs its type's behaviour. Enemy shots cost
// it health unless it is still immune from the last hit; when it is destroyed
// it bursts into player explosions by the Rodez perk level. It draws its type's
// sprite, just above the nearest instance, with a health bar.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

namespace {
// Indexed by type - 1, so the order must follow the drone types 1 to 3.
constexpr int32_t kDroneTypeSprites[3] = {404, 405, 406};

// The hit of an enemy shot worth `hit` points on difficulty 1.
void DroneHit(CInstance* self, double hit) {
  // A hit counts only once `inv` has run down to 0. One that lands refills it to `maxinv`, so
  // shots overlapping the drone right afterwards cost nothing. On difficulty 2 a hit of 25 takes
  // 50 health. Health may drop below 0 here; this does not destroy the drone.
  if (!(My(self, V::inv) <= 0.0)) return;
  SetMy(self, V::hp, My(self, V::hp) - hit * GetGlobal(V::difficulty));
  SetMy(self, V::inv, My(self, V::maxinv));
}
}  // namespace

// These are only starting values. The type's own statistics wait for the first step, so a type
// assigned right after creation is still the one that gets loaded.
void bdl_Object_obj_drone_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_drone_Create_0");
  SetMy(self, V::maxhp, 100.0);
  SetMy(self, V::hp, My(self, V::maxhp));
  SetMy(self, V::maxinv, 5.0);
  // Starting at the maximum makes a new drone immune at first, as if it had just been hit.
  SetMy(self, V::inv, My(self, V::maxinv));
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::maxlife, 1200.0);
  SetMy(self, V::life, My(self, V::maxlife));
  // Its own id stands in as the target, so the field holds a real instance from the start.
  SetMy(self, V::target, Own(self, V::id));
  SetMy(self, V::followdist, 80.0);
  SetMy(self, V::offsetx, BlIrandomRange(self, other, -5.0, 5.0));
  SetMy(self, V::offsety, BlIrandomRange(self, other, -5.0, 5.0));
  SetMy(self, V::type, 1.0);
  SetMy(self, V::damage, 1.0);
  SetMy(self, V::contimemax, 4.0);
  SetMy(self, V::contime, 0.0);
  SetMy(self, V::maxspeed, 7.0);
  SetMy(self, V::maxcooldown, 60.0);
  SetMy(self, V::cooldown, 60.0);
  SetMy(self, V::range, 120.0);
  SetMy(self, V::startuptime, 10.0);
  SetMy(self, V::dietime, 60.0);
  SetMy(self, V::forcetime, 0.0);
  SetMy(self, V::init, 1.0);
  SetOwn(self, V::speed, 0.0);
  SetOwn(self, V::image_speed, 0.25);
  SetOwn(self, V::image_xscale, 1.0);
  SetOwn(self, V::image_yscale, 1.0);
}

void bdl_Object_obj_drone_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_drone_Step_0");
  const bdl::Ctx c{self, other};
  static const TScriptRoutine kStats[3] = {bdl_Script_scr_dronestats1, bdl_Script_scr_dronestats2,
                                           bdl_Script_scr_dronestats3};
  static const TScriptRoutine kBehaviour[3] = {bdl_Script_scr_droneai, bdl_Script_scr_droneai2,
                                               bdl_Script_scr_droneai3};
  // Runs once. `init` is cleared even when the type is outside 1 to 3, so changing the type later
  // switches the behaviour and the sprite but does not load new statistics.
  if (My(self, V::init) == 1.0) {
    for (int type = 1; type <= 3; ++type)
      if (My(self, V::type) == double(type)) c.Run(kStats[type - 1]);
    SetMy(self, V::init, 0.0);
  }
  BDL_LINE(2);
  // The type is read again on each pass, so a behaviour that raises the type lets the higher
  // type's behaviour run in the same step too.
  for (int type = 1; type <= 3; ++type)
    if (My(self, V::type) == double(type)) c.Run(kBehaviour[type - 1]);
}

void bdl_Object_obj_drone_Collision_obj_arrow(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_drone_Collision_obj_arrow");
  DroneHit(self, 5.0);
}

void bdl_Object_obj_drone_Collision_obj_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_drone_Collision_obj_explosion");
  DroneHit(self, 10.0);
}

// The four kinds of shot share one immunity: an arrow that lands first also keeps a cannonball
// from counting until `inv` runs out.
void bdl_Object_obj_drone_Collision_obj_cannonball(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_drone_Collision_obj_cannonball");
  DroneHit(self, 25.0);
}

void bdl_Object_obj_drone_Collision_obj_enemy_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_drone_Collision_obj_enemy_bullet");
  DroneHit(self, 25.0);
}

void bdl_Object_obj_drone_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_drone_Destroy_0");
  const bdl::Ctx c{self, other};
  const bdl::Value level = GetGlobal(V::akbahlvl);
  // Level 1 gives 8 blasts scattered up to 25 away on each axis, level 3 gives 24 up to 75 away,
  // and level 0 gives none.
  const int32_t count = (8.0 * level).AsInt32();
  const bdl::Value reach = 25.0 * level;
  for (int32_t n = 0; n < count; ++n) {
    const bdl::Value blast = BlCreateHere(self, other, blast_asset::kPlayerExplosion);
    // Written after creation because the blast's own Create sets a life of 10. At level 3 it
    // becomes 18, so the blast swells for longer.
    SetOn(self, other, blast, V::life, 15.0 + level);
    // The difference of two draws lies between -reach and +reach and falls near 0 most often, so
    // the blasts crowd around the drone. Separate statements keep the order of the random draws
    // fixed, which C++ would not promise for calls inside one expression.
    const bdl::Value xAdd = c.Call(F::random, reach);
    const bdl::Value xSub = c.Call(F::random, reach);
    Set(self, other, blast, V::x, Own(self, V::x) + xAdd - xSub);
    const bdl::Value yAdd = c.Call(F::random, reach);
    const bdl::Value ySub = c.Call(F::random, reach);
    Set(self, other, blast, V::y, Own(self, V::y) + yAdd - ySub);
    Set(self, other, blast, V::image_xscale, 1.0);
    Set(self, other, blast, V::image_yscale, 1.0);
  }
}

void bdl_Object_obj_drone_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_drone_Draw_0");
  const bdl::Ctx c{self, other};
  // Drawn before the sprite is chosen below, so a change of type shows from the next frame.
  c.Call(F::draw_self);
  BDL_LINE(2);
  for (int type = 1; type <= 3; ++type)
    if (My(self, V::type) == double(type)) SetOwn(self, V::sprite_index, Sprite(kDroneTypeSprites[type - 1]));
  BDL_LINE(3);
  // -3 stands for all instances, the drone included. Unless another stands exactly on it, the
  // nearest is the drone itself, so its depth drops by 1 with each draw and it comes in front of
  // more.
  SetMy(self, V::a, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), bdl::Value(-3.0)));
  SetOwn(self, V::depth, Get(self, other, My(self, V::a), V::depth) - 1.0);
  BDL_LINE(4);
  SetOwn(self, V::image_speed, 0.75);
  BDL_LINE(5);
  if (My(self, V::hp) > 0.0) {
    const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
    // The bar takes a percentage, hence the scaling by `maxhp`: 50 health of 200 fills a quarter.
    // It is 40 wide and sits 20 to 30 above the drone.
    c.Call(F::draw_healthbar, x - 20.0, bdl::Sub(y, 20.0), x + 20.0, bdl::Sub(y, 30.0),
           My(self, V::hp) / My(self, V::maxhp) * 100.0, bdl::Value(0.0), bdl::Value(32768.0), bdl::Value(255.0),
           bdl::Value(0.0), Bool(true), Bool(true));
    // Hits scaled by difficulty can leave a fraction, so the number is rounded for show while `hp`
    // keeps its exact value.
    const bdl::Value text = c.Call(F::string, c.Call(F::round, My(self, V::hp)));
    c.Run(bdl_Script_scr_outline_text, x - 45.0, bdl::Sub(y, 30.0), text, bdl::Value(16777215.0));
  }
}
