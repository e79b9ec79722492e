// The experience number: experience from a kill, in blue; it merges in its End Step only once a merge made it.
#include "game/objects/floating_number.h"

using namespace game;

namespace {
// One constant goes to Begin Step and to both merge calls, so the three events always work from
// the same kind.
const number::Kind kobJ_xp_displayKind{379, V::Option_showxp};
}  // namespace

void bdl_Object_obJ_xp_display_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_xp_display_Create_0");
  number::Create(self);
}

void bdl_Object_obJ_xp_display_Step_1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_xp_display_Step_1");
  number::BeginStep(self, other, kobJ_xp_displayKind);
}

void bdl_Object_obJ_xp_display_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_xp_display_Step_0");
  number::Step(self, other);
}

void bdl_Object_obJ_xp_display_Collision_obJ_xp_display(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_xp_display_Collision_obJ_xp_display");
  // GameMaker runs collisions after Step and before End Step, so this merge, with false, comes
  // ahead of the one with true.
  number::Merge(self, other, kobJ_xp_displayKind, false);
}

void bdl_Object_obJ_xp_display_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_xp_display_Step_2");
  number::Merge(self, other, kobJ_xp_displayKind, true);
}

void bdl_Object_obJ_xp_display_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obJ_xp_display_Draw_0");
  const bdl::Ctx c{self, other};
  // GameMaker keeps red in the low byte: 60 + 130 * 256 + 220 * 65536 = 14451260. A literal
  // written in RRGGBB order would swap red and blue.
  number::Draw(self, other, c.Call(F::make_colour_rgb, bdl::Value(60.0), bdl::Value(130.0), bdl::Value(220.0)));
}
