// The restart key: Backspace starts the whole game again from its first room, in any room that
// holds this object.
#include "game/common/access.h"

using namespace game;

void bdl_Object_CHT_KeyPress_8(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_CHT_KeyPress_8");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::game_restart);
}
