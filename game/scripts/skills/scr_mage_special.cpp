// scr_mage_special(): the caster's special, run after the attack input has
// taken a stored charge. For 180 + 45 steps per perk level the caster carries a
// timed shield of that strength (the player object counts it down and keeps it
// full) and a bubble sits on the caster for as long; the special's cooldown is
// 180 steps whatever the length.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kBubbleObject = 424;
constexpr double kSpecialCooldown = 180;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_mage_special, 1) {
  BDL_SCRIPT("bdl_Script_scr_mage_special", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::perktime, 180.0 + 45.0 * GetGlobal(V::mperklvl));
  const bdl::Value length = My(self, V::perktime);
  BDL_LINE(2);
  SetMy(self, V::hasShield, true);
  SetMy(self, V::shieldOnTimer, true);
  SetMy(self, V::shieldTimer, length);
  SetMy(self, V::shieldhpmax, length);
  SetMy(self, V::shieldhp, My(self, V::shieldhpmax));
  BDL_LINE(3);
  SetMy(self, V::i, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kBubbleObject)));
  const bdl::Value bubble = My(self, V::i);
  SetOn(self, other, bubble, V::maxlife, length);
  SetOn(self, other, bubble, V::life, length);
  SetOn(self, other, bubble, V::playerid, My(self, V::playerid));
  BDL_LINE(4);
  SetMy(self, V::perkcd, kSpecialCooldown);
  return result;
}

GAME_BINDER(scr_mage_special)
