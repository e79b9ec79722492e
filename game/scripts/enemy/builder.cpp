// The railway builder's behaviour. scr_builder_ai chooses the track marker nearest to a point
// jittered up to 10 px about the builder, stands on it while the boxes touch (the marker builds
// itself in its own collision event) or walks a step toward it, and once no marker is left
// declares the track complete (`traincomp`) on every AI step and stands; it faces right after a
// step to the right. scr_builder_walk caps the speed at 1 px a step, chooses its marker anew and
// takes the four axis moves toward it; it must only run while a marker exists. scr_builder_build
// does nothing.
#include "game/scripts/enemy/builder.h"
#include "game/scripts/enemy/thrower.h"

using namespace game;
using namespace game::enemy;

namespace {

// `target` = the marker nearest to (x + irandom(10) - irandom(10), y + irandom(10) - irandom(10)),
// the four draws in that order.
void ChooseMarker(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value ten(10.0);
  bdl::Value x = Own(self, V::x) + c.Call(F::irandom, ten);
  x = x - c.Call(F::irandom, ten);
  bdl::Value y = Own(self, V::y) + c.Call(F::irandom, ten);
  y = y - c.Call(F::irandom, ten);
  SetMy(self, V::target, c.Call(F::instance_nearest, x, y, Object(builder_asset::kTrackMarker)));
}

void Show(CInstance* self, int32_t sprite, double speedShare) {
  SetOwn(self, V::sprite_index, Sprite(sprite));
  SetOwn(self, V::image_speed, My(self, V::spd) / speedShare);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_builder_ai, 1) {
  BDL_SCRIPT("bdl_Script_scr_builder_ai", 1);
  const bdl::Ctx c{self, other};
  SubMy(self, V::cooldown, 1.0);
  BDL_LINE(2);
  if (Exists(self, other, builder_asset::kTrackMarker)) {
    ChooseMarker(self, other);
    if (c.Call(F::distance_to_object, My(self, V::target)) < 1.0) {
      c.Run(bdl_Script_scr_builder_build);
      Show(self, builder_asset::kBuildingSprite, 5);
    } else {
      c.Run(bdl_Script_scr_builder_walk);
      Show(self, builder_asset::kWalkingSprite, 5);
    }
  } else {
    SetGlobal(V::traincomp, Bool(true));
    Show(self, builder_asset::kWalkingSprite, 2);
  }
  BDL_LINE(3);
  SetOwn(self, V::image_xscale, My(self, V::dir) == 1.0 ? -1.0 : 1.0);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_builder_walk, 1) {
  BDL_SCRIPT("bdl_Script_scr_builder_walk", 1);
  if (My(self, V::spd) >= 1.0) SetMy(self, V::spd, 1.0);
  Show(self, builder_asset::kWalkingSprite, 5);
  BDL_LINE(2);
  ChooseMarker(self, other);
  WalkToward(self, other, My(self, V::target), ChaseFacing::kNone);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_builder_build, 1) {
  BDL_SCRIPT("bdl_Script_scr_builder_build", 1);
  return result;
}

GAME_BINDER(scr_builder_ai)
GAME_BINDER(scr_builder_walk)
GAME_BINDER(scr_builder_build)
