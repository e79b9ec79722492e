// The damage number: red, or green for health a structure regained.
#include "game/objects/floating_number.h"

using namespace game;

namespace {
// Begin Step and both Merge events must be given this same kind; Create, Step and Draw work
// without it.
const number::Kind kobJ_damage_displayKind{442, V::Option_showdamage};
}  // namespace

void bdl_Object_obJ_damage_display_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_damage_display_Create_0");
  number::Create(self);
}

void bdl_Object_obJ_damage_display_Step_1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_damage_display_Step_1");
  number::BeginStep(self, other, kobJ_damage_displayKind);
}

void bdl_Object_obJ_damage_display_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_damage_display_Step_0");
  number::Step(self, other);
}

// Runs after Step_0 in the engine's order, with the touching number as `other`; the false flag is
// all that sets this Merge apart from the one in End Step.
void bdl_Object_obJ_damage_display_Collision_obJ_damage_display(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_damage_display_Collision_obJ_damage_display");
  number::Merge(self, other, kobJ_damage_displayKind, false);
}

void bdl_Object_obJ_damage_display_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_damage_display_Step_2");
  number::Merge(self, other, kobJ_damage_displayKind, true);
}

void bdl_Object_obJ_damage_display_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_damage_display_Draw_0");
  // Colours hold red in the low byte, then green, then blue: 255 is full red, and 32768 (128 *
  // 256) is a half-bright green.
  number::Draw(self, other, bdl::Value(bdl::Truth(My(self, V::fromheal)) ? 32768.0 : 255.0));
}
