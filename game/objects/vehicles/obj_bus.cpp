// The bus (kind 16), a member of the enemy family: it crawls at 0.1 px a step along the line to
// the player nearest when it appeared, facing the way it moves, and every 45 active steps (the
// first time in its 60th) unloads a zombie around itself, by chance after a big ghost, a ghost and
// a bomber. It lives 720 active steps per round number; stunned, frozen or without players it
// neither ages nor unloads. Spent, shot down or run into a solid, it leaves its wreck, which pays
// for it later: the bus itself pays nothing.
#include "game/scripts/enemy/allied.h"
#include "game/scripts/utilities/utilities.h"
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

namespace {

// One enemy unloaded: made at the bus, headed at the nearest player when `aimed` (at `speed` when
// given), then scattered up to 30 px on each axis.
struct Unload {
  int32_t object;
  double chance;  // one time in chance + 1; 0 for always
  bool aimed;
  double speed;  // 0 leaves it as its Create set it
};
constexpr Unload kUnloads[] = {
    {obj::kBigGhost, 30, true, 0},
    {obj::kGhost, 15, true, 1},
    {obj::kBomber, 10, false, 0},
    {obj::kEnemy, 0, false, 0},
};

void UnloadOne(CInstance* self, CInstance* other, const Unload& u) {
  if (u.aimed) SetMy(self, V::s, NearestPlayer(self, other));
  SetMy(self, V::i, enemy::CreateHere(self, other, u.object));
  const bdl::Value made = My(self, V::i);
  if (u.aimed && Found(self, other, My(self, V::s))) Set(self, other, made, V::direction, BearingOf(self, other, My(self, V::s)));
  if (u.speed != 0) Set(self, other, made, V::speed, u.speed);
  enemy::ScatterAround(self, other, made, 30.0);
}

}  // namespace

void bdl_Object_obj_bus_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bus_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::shockcd, 0.0);
  SetMy(self, V::enemy_id, 16.0);
  c.Run(bdl_Script_scr_enemy_ini);
  BDL_LINE(2);
  SetMy(self, V::lightningtimer, 0.0);
  SetMy(self, V::poison, 0.0);
  SetMy(self, V::maxlife, 3600.0 * (GetGlobal(V::rnd) / 5.0));
  SetMy(self, V::life, 3600.0 * (GetGlobal(V::rnd) / 5.0));
  SetMy(self, V::delay, 0.0);
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::f, 60.0);
  SetMy(self, V::hp, 500.0 * GetGlobal(V::difficulty));
  SetMy(self, V::maxhp, 500.0 * GetGlobal(V::difficulty));
  BDL_LINE(3);
  if (!PlayerExists(self, other)) return;
  SetMy(self, V::s, NearestPlayer(self, other));
  SetOwn(self, V::speed, 0.1);
  if (Found(self, other, My(self, V::s))) SetOwn(self, V::direction, BearingOf(self, other, My(self, V::s)));
}

void bdl_Object_obj_bus_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bus_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (!bdl::Truth(GetGlobal(V::debug)) && PlayerExists(self, other) && My(self, V::delay) <= 0.0) {
    BDL_LINE(2);
    const bdl::Value x = Own(self, V::x), before = Own(self, V::xprevious);
    if (x > before)
      SetOwn(self, V::image_xscale, 1.0);
    else if (x < before)
      SetOwn(self, V::image_xscale, -1.0);
    SetOwn(self, V::speed, 0.1);
    BDL_LINE(3);
    SubMy(self, V::life, 1.0);
    if (My(self, V::life) <= 0.0) {
      // The Destroy event keeps the wreck in f: the unloading counter goes on from its own value,
      // so that an unloading due in this very step still happens.
      const bdl::Value counter = My(self, V::f);
      c.Call(F::instance_destroy);
      SetMy(self, V::f, counter);
    }
    BDL_LINE(4);
    // While any solid stands in the room the family's End Step keeps the nearest one in f: the
    // counter then holds an instance, not a count, and nothing is unloaded.
    if (My(self, V::f).Kind() == VALUE_REAL) {
      SubMy(self, V::f, 1.0);
      if (My(self, V::f) <= 0.0) {
        for (const Unload& u : kUnloads)
          if (u.chance == 0 || c.Call(F::irandom, bdl::Value(u.chance)) == u.chance) UnloadOne(self, other, u);
        SetMy(self, V::f, 45.0);
      }
    }
  }
  BDL_LINE(5);
  SubMy(self, V::delay, 1.0);
}

void bdl_Object_obj_bus_Collision_obj_solid(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bus_Collision_obj_solid");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_action_kill_object);
}

void bdl_Object_obj_bus_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bus_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
  BDL_LINE(2);
  if (Own(self, V::room) == double(enemy::enemy_asset::kMenuRoom)) return;
  boss::SmallHealthBar(self, other);
  BDL_LINE(3);
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y), green(65280.0);
  const bdl::Value left = My(self, V::life) / My(self, V::maxlife) * 100.0;
  c.Call(F::draw_healthbar, x - 20.0, y - 35.0, x + 20.0, y - 45.0, left, bdl::Value(0.0), green, green,
         bdl::Value(0.0), Bool(true), Bool(true));
  c.Run(bdl_Script_scr_outline_text, x - 45.0, y - 45.0, c.Call(F::string, c.Call(F::round, left)));
}

void bdl_Object_obj_bus_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bus_Destroy_0");
  SetMy(self, V::f, enemy::CreateHere(self, other, vehicle_asset::kDeadBus));
  const bdl::Value wreck = My(self, V::f);
  BDL_LINE(2);
  for (V v : {V::image_xscale, V::image_yscale, V::image_angle}) Set(self, other, wreck, v, Own(self, v));
}
