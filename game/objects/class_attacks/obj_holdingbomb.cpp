// The held bomb: it stays where a room places it and swells by 0.005 a step while its 300-step
// fuse burns; in its 300th step it sets off a long-growing enemy blast on its spot, with the
// explosion sound as it goes. Only a room's placement brings one into play.
#include "game/objects/class_attacks/fuse.h"

using namespace game;
using namespace game::fuse;

namespace {
constexpr int32_t kHeldBombSound = 27;
}  // namespace

void bdl_Object_obj_holdingbomb_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_holdingbomb_Create_0");
  FuseStart(self);
}

void bdl_Object_obj_holdingbomb_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_holdingbomb_Step_0");
  FuseBurn(self, other, 0);
  BDL_LINE(2);
  // Also in the step of the blast.
  SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + 0.005);
  SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + 0.005);
}

void bdl_Object_obj_holdingbomb_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_holdingbomb_Destroy_0");
  bdl::Ctx{self, other}.Run(bdl_Script_scr_hurtsound, Sound(kHeldBombSound));
}
