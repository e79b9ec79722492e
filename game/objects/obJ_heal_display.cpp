// The heal number: health a player regained, in green.
#include "game/objects/floating_number.h"

using namespace game;

namespace {
// Differs from the damage number's kind only in its first value; the same option,
// Option_showdamage, stands in both.
const number::Kind kobJ_heal_displayKind{5, V::Option_showdamage};
}  // namespace

void bdl_Object_obJ_heal_display_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_heal_display_Create_0");
  number::Create(self);
}

void bdl_Object_obJ_heal_display_Step_1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_heal_display_Step_1");
  number::BeginStep(self, other, kobJ_heal_displayKind);
}

void bdl_Object_obJ_heal_display_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_heal_display_Step_0");
  number::Step(self, other);
}

void bdl_Object_obJ_heal_display_Collision_obJ_heal_display(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_heal_display_Collision_obJ_heal_display");
  number::Merge(self, other, kobJ_heal_displayKind, false);
}

// End Step comes after the frame's collision events, so this Merge, with its flag true, follows
// any made there with false.
void bdl_Object_obJ_heal_display_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_heal_display_Step_2");
  number::Merge(self, other, kobJ_heal_displayKind, true);
}

void bdl_Object_obJ_heal_display_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_heal_display_Draw_0");
  // The colour is fixed, with no fromheal test as in the damage number; 32768 is the same green
  // that one uses for regained health.
  number::Draw(self, other, bdl::Value(32768.0));
}
