// scr_essenceFromEnemy(id): drops an essence pickup at the caller carrying the kind's essence,
// when that is above 0.
#include "game/common/access.h"
#include "game/scripts/enemy_rewards.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_essenceFromEnemy, 1) {
  BDL_SCRIPT("bdl_Script_scr_essenceFromEnemy", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value amount = RewardOf(bdl::Arg(argc, argv, 0)).essence;
  BDL_LINE(22);
  if (amount > 0.0) {
    bdl::Value pickup = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(obj::kEssence));
    SetMy(self, V::a, pickup);
    SetOn(self, other, pickup, V::essenceCount, amount);
  }
  return result;
}

GAME_BINDER(scr_essenceFromEnemy)
