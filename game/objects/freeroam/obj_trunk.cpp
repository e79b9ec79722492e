// The stump a felled tree leaves for good. Each step it is drawn behind the nearest player when
// that player stands lower on the screen, and in front of the player otherwise; the falling crown
// keeps the same rule.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

namespace game::freeroam {

void DepthBesideNearestPlayer(CInstance* self, CInstance* other) {
  if (!Exists(self, other, obj::kParent)) return;
  SetMy(self, V::f, Nearest(self, other, obj::kParent));
  const bdl::Value player = My(self, V::f);
  const bdl::Value depth = Get(self, other, player, V::depth);
  SetOwn(self, V::depth, Get(self, other, player, V::y) > Own(self, V::y) ? depth + 1.0 : depth - 1.0);
}

}  // namespace game::freeroam

void bdl_Object_obj_trunk_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_trunk_Step_0");
  DepthBesideNearestPlayer(self, other);
}
