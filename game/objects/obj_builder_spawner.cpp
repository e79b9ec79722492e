// The builder spawner: from round 40 on, releases the train-track builder near players until the
// track is complete, then ends itself.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_builder_spawner_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_builder_spawner_Create_0");
  BDL_LINE(1);
  SetMy(self, V::cooldown, 280.0);
}

void bdl_Object_obj_builder_spawner_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_builder_spawner_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (!bdl::Truth(GetGlobal(V::edit))) {
    // The count runs on below zero while no target exists or the nearest is over 1000 px away, so
    // an overdue release comes in the first step a target is in range.
    SetMy(self, V::cooldown, My(self, V::cooldown) - 1.0);
    BDL_LINE(2);
    if (bdl::Truth(c.Call(F::instance_exists, Object(obj::kParent)))) {
      const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
      SetMy(self, V::target, c.Call(F::instance_nearest, x, y, Object(obj::kParent)));
      BDL_LINE(3);
      if (My(self, V::cooldown) <= 0.0 && c.Call(F::distance_to_object, My(self, V::target)) <= 1000.0) {
        if (GetGlobal(V::rnd) >= 40.0 && GetGlobal(V::spawned) <= GetGlobal(V::req)) {
          BDL_LINE(4);
          bdl::Value builder = c.Run(bdl_Script_instance_create, x, y, Object(obj::kConductor));
          SetMy(self, V::f, builder);
          // The builder is created on the spawner's own spot, then shifted right and down by up to
          // 30 px on each axis.
          Set(self, other, builder, V::x, Get(self, other, builder, V::x) + c.Call(F::random, bdl::Value(30.0)));
          Set(self, other, builder, V::y, Get(self, other, builder, V::y) + c.Call(F::random, bdl::Value(30.0)));
          SetMy(self, V::cooldown, 60.0);
        }
        BDL_LINE(5);
        // After a release the cooldown is 60 and stays so; when the round or count test fails, it
        // rises from 0 to 20, so the test repeats 20 steps later.
        if (My(self, V::cooldown) < 20.0) SetMy(self, V::cooldown, 20.0);
      }
    }
  }
  BDL_LINE(6);
  // Tested outside the edit check, so a complete track ends the spawner in edit mode too.
  if (bdl::Truth(GetGlobal(V::traincomp))) c.Call(F::instance_destroy);
}
