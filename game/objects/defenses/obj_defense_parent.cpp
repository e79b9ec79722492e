// The parent of every movable base defense (the gunman and cannon-man towers, the generator and
// the turrets). It is never placed itself; its children take its events where they have none of
// their own: the health at the start of the step, which their End Step's floating numbers compare
// against, and the edit-mode selection by mouse. A defense is dropped only clear of every other
// defense and of the walls, and one set down in edit mode keeps that place in later rounds.
#include "game/scripts/defense/base_editing.h"
#include "game/scripts/defense/defense.h"

using namespace game;
using namespace game::defense;

void bdl_Object_obj_defense_parent_Step_1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_defense_parent_Step_1");
  SetMy(self, V::prevhp, My(self, V::hp));
}

void bdl_Object_obj_defense_parent_Mouse_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_defense_parent_Mouse_0");
  DragSelect(self);
}

void bdl_Object_obj_defense_parent_Mouse_56(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_defense_parent_Mouse_56");
  if (DragDrop(self, other, {def_asset::kDefenseParent, def_asset::kWallWood})) RememberPlace(self, other);
}
