// The rocket shot scripts, one a rocket-launcher level (scr_rocket for level 1, scr_rocket2 to
// scr_rocket10 for the others; the rocket drone fires through scr_rocket8): a rocket from the
// caller along its facing, with the level's speed, pierce and damage, the damage raised 10 % a
// generator level while a powered generator of the damage kind stands. The caller keeps the plain
// damage in gdamage and the rocket in bullet, and its CoolDown is left at 240.
#include "game/scripts/defense/heavy_defense.h"

using namespace game;
using namespace game::defense;

namespace {
struct RocketShot {
  double speed, pierce, damage;
};
constexpr RocketShot kRocketShots[10] = {
    {12, 3, 5}, {13, 5, 6}, {13, 7, 7}, {13, 9, 7.5}, {13, 12, 8}, {13, 15, 9}, {13, 30, 15}, {13, 40, 20}, {13, 50, 25}, {13, 100, 50},
};

void FireRocket(CInstance* self, CInstance* other, const RocketShot& shot) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::bullet,
        c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(heavy_asset::kRocket)));
  const bdl::Value bullet = My(self, V::bullet);
  Set(self, other, bullet, V::direction, Own(self, V::direction));
  Set(self, other, bullet, V::image_angle, Own(self, V::direction));
  Set(self, other, bullet, V::speed, shot.speed);
  SetOn(self, other, bullet, V::pierce, shot.pierce);
  SetMy(self, V::gdamage, shot.damage);
  const bdl::Value gdamage = My(self, V::gdamage);
  if (GenBonus(2))
    SetOn(self, other, bullet, V::damage, gdamage + GetGlobal(V::genlvl) * gdamage * 0.1);
  else
    SetOn(self, other, bullet, V::damage, gdamage);
  SetMy(self, V::CoolDown, 240.0);
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_rocket, 1) {
  BDL_SCRIPT("bdl_Script_scr_rocket", 1);
  FireRocket(self, other, kRocketShots[1 - 1]);
  return result;
}
GAME_BINDER(scr_rocket)

BDL_DIRECT_SCRIPT(bdl_Script_scr_rocket2, 1) {
  BDL_SCRIPT("bdl_Script_scr_rocket2", 1);
  FireRocket(self, other, kRocketShots[2 - 1]);
  return result;
}
GAME_BINDER(scr_rocket2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_rocket3, 1) {
  BDL_SCRIPT("bdl_Script_scr_rocket3", 1);
  FireRocket(self, other, kRocketShots[3 - 1]);
  return result;
}
GAME_BINDER(scr_rocket3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_rocket4, 1) {
  BDL_SCRIPT("bdl_Script_scr_rocket4", 1);
  FireRocket(self, other, kRocketShots[4 - 1]);
  return result;
}
GAME_BINDER(scr_rocket4)

BDL_DIRECT_SCRIPT(bdl_Script_scr_rocket5, 1) {
  BDL_SCRIPT("bdl_Script_scr_rocket5", 1);
  FireRocket(self, other, kRocketShots[5 - 1]);
  return result;
}
GAME_BINDER(scr_rocket5)

BDL_DIRECT_SCRIPT(bdl_Script_scr_rocket6, 1) {
  BDL_SCRIPT("bdl_Script_scr_rocket6", 1);
  FireRocket(self, other, kRocketShots[6 - 1]);
  return result;
}
GAME_BINDER(scr_rocket6)

BDL_DIRECT_SCRIPT(bdl_Script_scr_rocket7, 1) {
  BDL_SCRIPT("bdl_Script_scr_rocket7", 1);
  FireRocket(self, other, kRocketShots[7 - 1]);
  return result;
}
GAME_BINDER(scr_rocket7)

BDL_DIRECT_SCRIPT(bdl_Script_scr_rocket8, 1) {
  BDL_SCRIPT("bdl_Script_scr_rocket8", 1);
  FireRocket(self, other, kRocketShots[8 - 1]);
  return result;
}
GAME_BINDER(scr_rocket8)

BDL_DIRECT_SCRIPT(bdl_Script_scr_rocket9, 1) {
  BDL_SCRIPT("bdl_Script_scr_rocket9", 1);
  FireRocket(self, other, kRocketShots[9 - 1]);
  return result;
}
GAME_BINDER(scr_rocket9)

BDL_DIRECT_SCRIPT(bdl_Script_scr_rocket10, 1) {
  BDL_SCRIPT("bdl_Script_scr_rocket10", 1);
  FireRocket(self, other, kRocketShots[10 - 1]);
  return result;
}
GAME_BINDER(scr_rocket10)


namespace game::defense {
ShotScript RocketScriptOfLevel(const RValue& level) {
  static constexpr ShotScript kScripts[10] = {
      bdl_Script_scr_rocket,  bdl_Script_scr_rocket2, bdl_Script_scr_rocket3, bdl_Script_scr_rocket4,
      bdl_Script_scr_rocket5, bdl_Script_scr_rocket6, bdl_Script_scr_rocket7, bdl_Script_scr_rocket8,
      bdl_Script_scr_rocket9, bdl_Script_scr_rocket10,
  };
  const int row = LevelRow(level, 10);
  return row >= 0 ? kScripts[row] : nullptr;
}
}  // namespace game::defense
