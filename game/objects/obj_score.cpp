// The score counter: a point at the first step with a player alive and every 30 steps after;
// with no player alive for 100 steps the room restarts with the score at 0.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_score_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_score_Create_0");
  BDL_LINE(1);
  SetMy(self, V::cooldown, 100.0);
  SetMy(self, V::f, 0.0);
}

void bdl_Object_obj_score_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_score_Step_0");
  const bdl::Ctx c{self, other};
  auto playerAlive = [&] { return bdl::Truth(c.Call(F::instance_exists, Object(obj::kParent))); };
  BDL_LINE(1);
  if (!playerAlive()) {
    SetMy(self, V::cooldown, My(self, V::cooldown) - 1.0);
    if (My(self, V::cooldown) <= 0.0) {
      SetGlobal(V::points, 0.0);
      c.Call(F::room_restart);
    }
  }
  BDL_LINE(2);
  if (GetGlobal(V::points) > GetGlobal(V::maxpoints)) SetGlobal(V::maxpoints, GetGlobal(V::points));
  BDL_LINE(3);
  SetMy(self, V::f, My(self, V::f) - 1.0);
  if (My(self, V::f) <= 0.0 && playerAlive()) {
    SetGlobal(V::points, GetGlobal(V::points) + 1.0);
    SetMy(self, V::f, 30.0);
  }
}

void bdl_Object_obj_score_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_score_Draw_0");
}
