// __background_set(property, slot, value): writes a legacy background slot's property and
// returns it as read back.
#include "game/scripts/background_slots.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script___background_set, 3) {
  BDL_SCRIPT("bdl_Script___background_set", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value record = c.Run(bdl_Script___background_get_element, bdl::Arg(argc, argv, 1));
  BDL_LINE(2);
  c.Run(bdl_Script___background_set_internal, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1), bdl::Arg(argc, argv, 2),
        record);
  BDL_LINE(3);
  return bdl::Return(
      result, c.Run(bdl_Script___background_get_internal, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1), record));
}

GAME_BINDER(__background_set)
