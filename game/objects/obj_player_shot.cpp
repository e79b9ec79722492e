// A simple player shot: a record of life, pierce, damage and a doubled size,
// and the shot sound. Nothing of its own moves it or counts its life down; an
// enemy base it overlaps loses a hit point per step.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kPlayerShotSound = 12;
}  // namespace

void bdl_Object_obj_player_shot_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_shot_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::life, 60.0);
  SetMy(self, V::pierce, 1.0);
  SetMy(self, V::damage, 1.0);
  SetOwn(self, V::image_xscale, 2.0);
  SetOwn(self, V::image_yscale, 2.0);
  c.Run(bdl_Script_scr_hurtsound, Sound(kPlayerShotSound));
  SetMy(self, V::playerid, 0.0);
}
