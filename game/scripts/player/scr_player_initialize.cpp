// scr_player_initialize(): fills the player record of self by its class (`character`): health,
// stamina, guard, shield, special charge and the timers, and the shared `playerspeed`.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {

// Stamina and health factors of the ten class ids.
struct ClassFactors {
  double stamina, health;
};
constexpr ClassFactors kClassFactors[] = {{1, 1}, {0.8, 1}, {0.75, 1.5}, {1.25, 1}, {1.25, 2},
                                          {1, 1}, {1, 1},   {2, 0.25},   {1, 1},    {1.5, 0.75}};

// A maximum by class: `base` times the class's factor. Any other id (or none) keeps a maximum the
// instance already has (the reborn sets its own before the call) and otherwise gets the plain
// classes' factor 1, so the maximum is always set.
void ScaleMaximum(CInstance* self, V maximum, const RValue& character, const bdl::Value& base,
                  double ClassFactors::*factor) {
  for (int id = 1; id <= 10; ++id) {
    if (bdl::Equal(character, double(id))) {
      SetMy(self, maximum, base * (kClassFactors[id - 1].*factor));
      return;
    }
  }
  if (My(self, maximum).Kind() == VALUE_UNDEFINED || My(self, maximum).Kind() == VALUE_UNSET)
    SetMy(self, maximum, base);
}

struct RecordStart {
  V name;
  double value;
};
// The record's constant start values, in the order they are set (the damage-number timers
// come last, with StartDamageNumbers).
const RecordStart kStartValues[] = {
    {V::prevhp, 0},
    {V::hpFlashTimeMax, 10},
    {V::hpFlashTime, 10},
    {V::d, 0},
    {V::killedby, 1},
    {V::cd, 0},
    {V::spd, 3},
    {V::delay, 0},
    {V::cause, 1},
    {V::inv, 0},
    {V::loops, 0},
    {V::startup, -1},
    {V::startuptime, 10},
    {V::forp, 1},
    {V::abilitycooldown, 0},
    {V::maxabilitycooldown, 240},
    {V::perkcd, 0},
    {V::dfdashtime, 30},
    {V::dashtime, 0},
    {V::dashcooldown, 0},
    {V::dfdoubletaptimer, 14},
    {V::doubletaptimer, 14},
    {V::guardHpMax, 100},
    {V::guardHp, 100},
    {V::parrytime, 0},
    {V::reduction, 0},
    {V::guardRegenCoolDown, 0},
    {V::guardRegenCoolDownMax, 600},
    {V::guardRegenRate, 1},
    {V::guardFlashRate, 10},
    {V::guardFlashTimer, 0},
    {V::guardDispGrowThickness, 0},
    {V::guardDispGrowTimeMax, 10},
    {V::guardDispGrowTime, 0},
    {V::guardDispShrinkTimeMax, 5},
    {V::guardDispShrinkTime, 0},
    {V::shieldTimer, 0},
    {V::shieldRegenCoolDown, 0},
    {V::shieldRegenCoolDownMax, 600},
    {V::shieldRegenRate, 1},
    {V::weapon, 1},
    {V::maxweapon, 3},
    {V::weaponanimationtime, 0},
    {V::maxweaponanimationtime, 0},
    {V::drawdirx, 1},
    {V::drawdiry, 1},
};
constexpr V kStartFalse[] = {V::hpIsFlash, V::guarding, V::guardBroken, V::canparry, V::hasShield, V::shieldOnTimer};
// The ring's full thickness: only the two rates are kept.
constexpr double kGuardRingThickness = 7;

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_player_initialize, 1) {
  BDL_SCRIPT("bdl_Script_scr_player_initialize", 1);
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_objectCam);
  BDL_LINE(2);
  const bdl::Value character = My(self, V::character);
  SetMy(self, V::f, GetGlobal(V::global_maxstam));
  ScaleMaximum(self, V::maxstam, character, My(self, V::f), &ClassFactors::stamina);
  SetMy(self, V::stam, My(self, V::maxstam));
  BDL_LINE(4);
  SetMy(self, V::f, GetGlobal(V::global_maxhp));
  ScaleMaximum(self, V::player_maxhp, character, My(self, V::f), &ClassFactors::health);
  SetMy(self, V::hp, My(self, V::player_maxhp));
  BDL_LINE(6);
  SetMy(self, V::playerSize, 1.0);
  SetOwn(self, V::image_xscale, My(self, V::playerSize) * -1.0);
  BDL_LINE(7);
  for (const RecordStart& s : kStartValues) SetMy(self, s.name, s.value);
  for (V flag : kStartFalse) SetMy(self, flag, false);
  SetMy(self, V::guardHp, My(self, V::guardHpMax));
  SetMy(self, V::hpFlashTime, My(self, V::hpFlashTimeMax));
  SetMy(self, V::guardDispGrowRate, kGuardRingThickness / My(self, V::guardDispGrowTimeMax));
  SetMy(self, V::guardDispShrinkRate, kGuardRingThickness / My(self, V::guardDispShrinkTimeMax));
  BDL_LINE(8);
  SetMy(self, V::hp, My(self, V::player_maxhp));
  SetMy(self, V::prevhp, 0.0);
  SetMy(self, V::shieldhpmax, My(self, V::player_maxhp) * 1.5);
  SetMy(self, V::shieldhp, My(self, V::shieldhpmax));
  SetMy(self, V::stam, My(self, V::maxstam));
  BDL_LINE(9);
  SetMy(self, V::specialEarnNumber, 40.0);
  SetMy(self, V::specialRegenLvl, 1.0);
  SetMy(self, V::essenceObtained, 0.0);
  SetMy(self, V::grenades, 0.0);
  SetMy(self, V::keys, 0.0);
  BDL_LINE(10);
  SetGlobal(V::playerspeed, 1.0 + 0.05 * GetGlobal(V::playerspeedlevel));
  BDL_LINE(11);
  StartDamageNumbers(self);
  SetMy(self, V::lightningDrawX, 0.0);
  SetMy(self, V::lightningDrawY, 0.0);
  SetMy(self, V::lightningDrawTimeMax, 15.0);
  SetMy(self, V::lightningDrawTime, 0.0);
  return result;
}

GAME_BINDER(scr_player_initialize)
