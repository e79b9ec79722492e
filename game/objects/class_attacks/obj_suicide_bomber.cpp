// The walking bomb: every step it jumps onto the enemy nearest to it, so that it rides along with
// that enemy (or the next one to come nearer), and in its 300th step it sets off an enlarged
// long-growing enemy blast where it is. With no enemy in the room it stays where it is and its
// fuse burns on. Only a room's placement brings one into play.
#include "game/objects/class_attacks/fuse.h"

using namespace game;
using namespace game::fuse;

void bdl_Object_obj_suicide_bomber_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_suicide_bomber_Create_0");
  FuseStart(self);
}

void bdl_Object_obj_suicide_bomber_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_suicide_bomber_Step_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::target, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(obj::kEnemy)));
  const bdl::Value target = My(self, V::target);
  if (bdl::Truth(c.Call(F::instance_exists, target))) {
    SetOwn(self, V::x, Get(self, other, target, V::x));
    SetOwn(self, V::y, Get(self, other, target, V::y));
  }
  BDL_LINE(2);
  FuseBurn(self, other, 1.25);
}
