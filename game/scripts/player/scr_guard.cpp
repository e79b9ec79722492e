// scr_guard(canparry): one step of a raised guard: a 0.2 drain, the guard image over the player
// (its size and spin by the guard left; black and deflecting in the parry window), the attacks
// the image overlaps absorbed by the nearest obj_playerParent (outside the parry window), shards
// for what was absorbed, and the absorbed amount taken off the guard.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {

// Guard colours (0x00BBGGRR) by class id, in the order the ids are tested.
struct GuardColour {
  double character, colour;
};
constexpr GuardColour kGuardColours[] = {{1, 32768},    {2, 8388736},  {3, 16711680}, {4, 8421376},
                                         {5, 16777215}, {6, 16711935}, {7, 65535},    {8, 255},
                                         {9, 128},      {11, 4235519}, {10, 8388608}};

// What a guard image absorbs, in the order tested: the nearest overlapping instance of each.
struct Absorbed {
  int32_t object;
  V amountOf;
  double factor;
  bool destroyed;
};
constexpr Absorbed kAbsorbed[] = {{obj::kEnemyProjectile, V::damage, 1, false},
                                  {obj::kSpawnedCar, V::damage, 1, true},
                                  {obj::kExplosion, V::damage, 0.1, false},
                                  {obj::kEnemyHurtbox, V::damage, 1, true},
                                  {obj::kEnemy, V::mass, 1.0 / 15, false}};

// The image (self) hands what it overlaps to the nearest obj_playerParent. With no such player
// there is nobody to take it: the image absorbs nothing and the attacks go on.
void AbsorbAttacks(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value parent = Object(obj::kPlayerParent);
  if (!bdl::Truth(c.Call(F::instance_exists, parent))) return;
  SetMy(self, V::shield, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), parent));
  for (const Absorbed& row : kAbsorbed) {
    const bdl::Value object = Object(row.object);
    if (!bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), object))) continue;
    SetMy(self, V::a, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), object));
    const bdl::Value attack = My(self, V::a), shield = My(self, V::shield);
    const bdl::Value amount = row.factor == 1 ? GetOn(self, other, attack, row.amountOf)
                                              : GetOn(self, other, attack, row.amountOf) * row.factor;
    SetOn(self, other, shield, V::reduction, GetOn(self, other, shield, V::reduction) + amount);
    if (row.destroyed) c.Call(F::instance_destroy, attack);
  }
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_guard, 1) {
  BDL_SCRIPT("bdl_Script_scr_guard", 1);
  const bdl::Ctx c{self, other};
  const RValue& canparry = bdl::Arg(argc, argv, 0);
  const bool parrying = bdl::Truth(canparry);
  SetMy(self, V::guardHp, My(self, V::guardHp) - 0.2);
  BDL_LINE(2);
  const bdl::Value share = My(self, V::guardHp) / My(self, V::guardHpMax);
  const bdl::Value sc = 0.9 + 1.05 * share;
  BDL_LINE(3);
  bdl::Value image =
      c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y) + 2.0, Object(obj::kPlayerShield));
  SetMy(self, V::s, image);
  BDL_LINE(4);
  Set(self, other, image, V::image_xscale, sc);
  Set(self, other, image, V::image_angle, share * 1300.0);
  Set(self, other, image, V::image_yscale, sc);
  SetOn(self, other, image, V::deflects, canparry);
  BDL_LINE(5);
  SetMy(self, V::reduction, 0.0);
  BDL_LINE(6);
  const bdl::Value character = My(self, V::character);
  for (const GuardColour& c : kGuardColours)
    if (character == c.character) SetMy(self, V::backcol, c.colour);
  BDL_LINE(7);
  SetOn(self, other, image, V::color, My(self, V::backcol));
  if (parrying) SetOn(self, other, image, V::color, 0.0);
  BDL_LINE(8);
  SetOn(self, other, image, V::damage, 0.0);
  SetOn(self, other, image, V::life, 1.0);
  SetMy(self, V::cd, 60.0);
  BDL_LINE(9);
  if (!parrying) {
    BDL_WITH(image) { AbsorbAttacks(self, other); }
  }
  BDL_LINE(10);
  SetMy(self, V::guardRegenCoolDown, 10.0);
  BDL_LINE(11);
  if (My(self, V::reduction) > 0.0) {
    const bdl::Value r = My(self, V::reduction) / 2.0;
    const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
    for (double i = 0; bdl::Value(i) < r; ++i) {
      bdl::Value shard = c.Run(bdl_Script_instance_create, x, y, Object(obj::kGuardBreak));
      SetMy(self, V::f, shard);
      Set(self, other, shard, V::direction, c.Call(F::irandom, bdl::Value(360.0)));
      SetOn(self, other, shard, V::drawColor, My(self, V::backcol));
    }
  }
  BDL_LINE(12);
  SetMy(self, V::guardHp, My(self, V::guardHp) - My(self, V::reduction));
  if (My(self, V::guardHp) <= 0.0) SetMy(self, V::guardHp, 0.0);
  return result;
}

GAME_BINDER(scr_guard)
