// The achievements button: from a menu room it opens the achievements room and remembers the room
// it came from; in the achievements room it goes back there (see options::GoAndRemember).
#include "game/objects/menus/options_screen.h"

using namespace game;

void bdl_Object_obj_unlocks_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_unlocks_Step_0");
  BDL_LINE(1);
  if (menu::Pressed(self, other)) options::GoAndRemember(self, other, V::prevRoom2, options::kAchievementsRoom);
}

// Its hint says where it leads: on the achievements page itself it is the way back, and says nothing.
void bdl_Object_obj_unlocks_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_unlocks_Draw_0");
  static const bdl::ConstString kHint("View Achievements");
  if (Own(self, V::room) == double(options::kAchievementsRoom)) {
    menu::ShadowAndSelf(self, other);
    return;
  }
  options::HintDraw(self, other, kHint);
}
