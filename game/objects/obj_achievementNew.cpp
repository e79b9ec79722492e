// An achievement banner holder (see game/objects/achievement_object.h).
#include "game/objects/achievement_object.h"

using namespace game;

void bdl_Object_obj_achievementNew_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievementNew_Create_0");
  achievement::Create(self, other);
}

void bdl_Object_obj_achievementNew_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievementNew_Step_0");
  // The rules are handed over on each step; Create is given none.
  achievement::Step(self, other, achievement::kEarlierRules);
}

// Event 64 is Draw GUI, which uses GUI layer coordinates, so positions here do not follow the
// camera.
void bdl_Object_obj_achievementNew_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_achievementNew_Draw_64");
  achievement::DrawGui(self, other);
}
