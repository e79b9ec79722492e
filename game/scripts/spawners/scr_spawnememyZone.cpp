// scr_spawnememyZone1() to scr_spawnememyZone4(): the zone variants of the enemy chooser. One call
// makes a fixed series of independent rolls, each one chance in N + 1 (irandom(N) == N); a roll
// that succeeds creates its enemy at the caller, aims it along the caller's bearing to the nearest
// player where its row says so, and moves it out to a spawn position (scr_spawntheorum). An aimed
// roll with no player creates nothing; the giant rows look the player up without using it. No
// global gates or counts anything. Zones 1, 3 and 4 end with a zombie every call; zone 4 is zone 3.
// The caller's `target` and `i` keep the last search and the last enemy (never the tank's gun).
#include "game/scripts/spawners/spawners.h"

using namespace game;

namespace {

enum class ZoneAim {
  kNone,
  kAimed,     // at the nearest player, whose absence cancels the roll
  kLookedUp,  // the nearest player is searched for, and neither tested nor used
};

// What an aimed enemy is given after its Create event, beside its bearing.
enum class ZoneFields {
  kNone,
  kDirection,  // direction
  kTank,       // direction, image_angle, speed 0.5
  kGhost,      // direction, speed 1
  kCar,        // direction, image_angle, life 600
};

struct ZoneRoll {
  double n;  // one chance in n + 1; 0 spawns every call
  int32_t object;
  ZoneAim aim;
  ZoneFields fields;
};

constexpr ZoneRoll kZone1[] = {
    {70, obj::kSpawnedCar, ZoneAim::kAimed, ZoneFields::kCar},
    {10, obj::kBomber, ZoneAim::kNone, ZoneFields::kNone},
    {0, obj::kEnemy, ZoneAim::kNone, ZoneFields::kNone},
};
constexpr ZoneRoll kZone2[] = {
    {45, obj::kBigEnemy, ZoneAim::kLookedUp, ZoneFields::kNone},
    {20, obj::kGhost, ZoneAim::kAimed, ZoneFields::kGhost},
    {30, obj::kArcher, ZoneAim::kNone, ZoneFields::kNone},
};
constexpr ZoneRoll kZone3[] = {
    {90, obj::kBigGhost, ZoneAim::kAimed, ZoneFields::kDirection},
    {85, obj::kAlphaBomber, ZoneAim::kNone, ZoneFields::kNone},
    {100, obj::kTank, ZoneAim::kAimed, ZoneFields::kTank},
    {45, obj::kBigEnemy, ZoneAim::kLookedUp, ZoneFields::kNone},
    {25, spawner_asset::kCannoneer, ZoneAim::kNone, ZoneFields::kNone},
    {30, obj::kGhost, ZoneAim::kAimed, ZoneFields::kGhost},
    {40, obj::kArcher, ZoneAim::kNone, ZoneFields::kNone},
    {50, obj::kSpawnedCar, ZoneAim::kAimed, ZoneFields::kCar},
    {5, obj::kBomber, ZoneAim::kNone, ZoneFields::kNone},
    {0, obj::kEnemy, ZoneAim::kNone, ZoneFields::kNone},
};

void AimAlongBearing(CInstance* self, CInstance* other, ZoneFields fields) {
  const bdl::Ctx c{self, other};
  const bdl::Value made = My(self, V::i), target = My(self, V::target);
  const bdl::Value a = c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x),
                              Get(self, other, target, V::y));
  Set(self, other, made, V::direction, a);
  if (fields == ZoneFields::kTank || fields == ZoneFields::kCar) Set(self, other, made, V::image_angle, a);
  if (fields == ZoneFields::kTank) Set(self, other, made, V::speed, 0.5);
  if (fields == ZoneFields::kGhost) Set(self, other, made, V::speed, 1.0);
  if (fields == ZoneFields::kCar) SetOn(self, other, made, V::life, 600.0);
}

void MakeRoll(CInstance* self, CInstance* other, const ZoneRoll& roll) {
  const bdl::Ctx c{self, other};
  if (roll.n > 0 && c.Call(F::irandom, bdl::Value(roll.n)) != roll.n) return;
  if (roll.aim != ZoneAim::kNone) {
    SetMy(self, V::target, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(obj::kParent)));
    if (roll.aim == ZoneAim::kAimed && !bdl::Truth(c.Call(F::instance_exists, My(self, V::target)))) return;
  }
  SetMy(self, V::i, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(roll.object)));
  if (roll.aim == ZoneAim::kAimed) AimAlongBearing(self, other, roll.fields);
  // The move out runs on the new enemy with the caller as other; the tank's gun is made where
  // the tank then stands.
  BDL_WITH(My(self, V::i)) {
    c.Run(bdl_Script_scr_spawntheorum);
    if (roll.object == obj::kTank)
      c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(spawner_asset::kTankGun));
  }
}

template <size_t N>
void MakeRolls(CInstance* self, CInstance* other, const ZoneRoll (&rolls)[N]) {
  for (const ZoneRoll& roll : rolls) MakeRoll(self, other, roll);
}

}  // namespace

RValue& bdl_Script_scr_spawnememyZone1(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_spawnememyZone1", 1);
  MakeRolls(self, other, kZone1);
  return result;
}

RValue& bdl_Script_scr_spawnememyZone2(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_spawnememyZone2", 1);
  MakeRolls(self, other, kZone2);
  return result;
}

RValue& bdl_Script_scr_spawnememyZone3(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_spawnememyZone3", 1);
  MakeRolls(self, other, kZone3);
  return result;
}

RValue& bdl_Script_scr_spawnememyZone4(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_spawnememyZone4", 1);
  MakeRolls(self, other, kZone3);
  return result;
}

GAME_BINDER(scr_spawnememyZone1)
GAME_BINDER(scr_spawnememyZone2)
GAME_BINDER(scr_spawnememyZone3)
GAME_BINDER(scr_spawnememyZone4)
