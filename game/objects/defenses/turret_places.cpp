// Stand-ins for the turrets' Create events until the turrets themselves are built: the arenas'
// layouts already place a machine-gun turret, a rocket launcher, a shockwave turret and an EMP
// tower, and each of these only removes itself while its defense has not been bought, as the real
// one does at the start of its Create. A bought one stands still and does nothing else.
#include "game/scripts/defense/defense.h"

using namespace game;

namespace {
void RemoveUnlessBought(CInstance* self, CInstance* other, V bought) {
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(GetGlobal(bought))) c.Call(F::instance_destroy);
}
}  // namespace

void bdl_Object_obj_machinegun_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_machinegun_Create_0");
  RemoveUnlessBought(self, other, V::machine);
}

void bdl_Object_obj_rocket_launcher_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_launcher_Create_0");
  RemoveUnlessBought(self, other, V::rocket);
}

void bdl_Object_obj_shockwave_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shockwave_Create_0");
  RemoveUnlessBought(self, other, V::shockwave);
}

void bdl_Object_obj_emp_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_emp_Create_0");
  RemoveUnlessBought(self, other, V::emp);
}
