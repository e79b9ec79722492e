// The heavy bullet of the top gun level: nothing stops it. It grows in, homes
// while the homing perk is owned, passes every enemy and wall (each enemy it
// overlaps is hurt in every step of the overlap, by the enemy's own event) and
// bursts when its life runs out.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {}  // namespace

void bdl_Object_obj_bullet4_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bullet4_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::life, 30.0);
  SetMy(self, V::home, false);
  SetMy(self, V::pierce, 50.0 * GetGlobal(V::penlvl) + 20.0);
  SetMy(self, V::damage, 9.0);
  SetMy(self, V::playerid, 0.0);
  SetOwn(self, V::image_angle, Own(self, V::direction));
  SetMy(self, V::playshootsound, true);
  c.Run(bdl_Script_scr_bulletini, My(self, V::damage), My(self, V::life), My(self, V::playerid), My(self, V::home),
        Own(self, V::sprite_index), My(self, V::pierce), bdl::Value(3.5), bdl::Value(3.0), My(self, V::playshootsound));
}

void bdl_Object_obj_bullet4_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bullet4_Step_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_angle, Own(self, V::direction));
  if (My(self, V::df_growtime) > 0.0) {
    const bdl::Value factor = My(self, V::df_factor);
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + My(self, V::dfxscale) / factor);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + My(self, V::dfyscale) / factor);
    SetMy(self, V::df_growtime, My(self, V::df_growtime) - 1.0);
  }
  if (GetGlobal(V::homing) == 1.0) c.Run(bdl_Script_scr_homing);
  SetMy(self, V::life, My(self, V::life) - 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_bullet4_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bullet4_Destroy_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_proj_disperse);
}
