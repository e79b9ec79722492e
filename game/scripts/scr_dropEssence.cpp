// scr_dropEssence(factor, life): a dying player (self) drops factor times its essence as a
// pickup that lasts `life` steps; the player keeps its own essence.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_dropEssence, 2) {
  BDL_SCRIPT("bdl_Script_scr_dropEssence", 1);
  const bdl::Ctx c{self, other};
  if (!(My(self, V::essenceObtained) > 0.0)) return result;
  BDL_LINE(2);
  const bdl::Value amount = My(self, V::essenceObtained) * bdl::Arg(argc, argv, 0);
  bdl::Value pickup = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(obj::kEssence));
  SetMy(self, V::a, pickup);
  SetOn(self, other, pickup, V::essenceCount, amount);
  SetOn(self, other, pickup, V::life, bdl::Arg(argc, argv, 1));
  return result;
}

GAME_BINDER(scr_dropEssence)
