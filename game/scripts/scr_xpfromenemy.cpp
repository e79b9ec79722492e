// scr_xpfromenemy(id): adds the kind's experience to xp and shows it as a floating number.
#include "game/common/access.h"
#include "game/scripts/enemy_rewards.h"
#include "game/scripts/scripts.h"

using namespace game;

// Looks up the reward for the id in argument 0, banks its experience in the global xp, then
// creates a display instance where the caller stands and fills in its fields. It never tests for a
// level gain; scr_levelup handles that separately.
BDL_DIRECT_SCRIPT(bdl_Script_scr_xpfromenemy, 1) {
  BDL_SCRIPT("bdl_Script_scr_xpfromenemy", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value amount = RewardOf(bdl::Arg(argc, argv, 0)).experience;
  BDL_LINE(22);
  SetGlobal(V::xp, GetGlobal(V::xp) + amount);
  BDL_LINE(23);
  bdl::Value shown = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(obj::kXpDisplay));
  SetMy(self, V::a, shown);
  SetOn(self, other, shown, V::damage, amount);
  SetOn(self, other, shown, V::falldir, 0.0);
  // Both scales copy the display's own initsize, so that variable must already be set when
  // instance_create returns.
  Set(self, other, shown, V::image_xscale, GetOn(self, other, shown, V::initsize));
  Set(self, other, shown, V::image_yscale, GetOn(self, other, shown, V::initsize));
  SetOn(self, other, shown, V::isxp, Bool(true));
  SetOn(self, other, shown, V::iscrit, Bool(false));
  return result;
}

GAME_BINDER(scr_xpfromenemy)
