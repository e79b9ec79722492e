// The basic player bullet: flies as its creator sets it, grows in over seven
// steps, loses a pierce once by age in its tenth step, homes while the homing
// perk is owned, pays one pierce per enemy contact, dies on walls and at the
// end of its life, and always bursts as it goes. Enemies take its damage in
// their own collision events.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kBulletSprite = 553;
}  // namespace

void bdl_Object_obj_bullet_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bullet_Create_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_angle, Own(self, V::direction));
  SetMy(self, V::home, false);
  SetMy(self, V::life, 60.0);
  SetMy(self, V::pierce, 1.0 + GetGlobal(V::penlvl));
  SetMy(self, V::piercelife, 6.0);
  SetMy(self, V::damage, 1.0);
  SetOwn(self, V::sprite_index, Sprite(kBulletSprite));
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::df_factor, 6.0);
  SetMy(self, V::df_growtime, My(self, V::df_factor));
  SetMy(self, V::playshootsound, true);
  c.Run(bdl_Script_scr_bulletini, My(self, V::damage), My(self, V::life), My(self, V::playerid), My(self, V::home),
        Own(self, V::sprite_index), My(self, V::pierce), bdl::Value(6.0), bdl::Value(4.0), My(self, V::playshootsound));
}

void bdl_Object_obj_bullet_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bullet_Step_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::piercelife, My(self, V::piercelife) - 1.0);
  if (My(self, V::piercelife) == 0.0) SetMy(self, V::pierce, My(self, V::pierce) - 1.0);
  SetMy(self, V::life, My(self, V::life) - 1.0);
  // Destroying does not end the event: the rest still runs for this instance.
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  if (My(self, V::df_growtime) > 0.0) {
    const bdl::Value factor = My(self, V::df_factor);
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + My(self, V::dfxscale) / factor);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + My(self, V::dfyscale) / factor);
    SetMy(self, V::df_growtime, My(self, V::df_growtime) - 1.0);
  }
  SetOwn(self, V::image_angle, Own(self, V::direction));
  if (GetGlobal(V::homing) == 1.0) c.Run(bdl_Script_scr_homing);
}

void bdl_Object_obj_bullet_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bullet_Collision_obj_enemy");
  const bdl::Ctx c{self, other};
  SetMy(self, V::pierce, My(self, V::pierce) - 1.0);
  if (My(self, V::pierce) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_bullet_Collision_obj_mwall(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bullet_Collision_obj_mwall");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_bullet_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bullet_Destroy_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_proj_disperse);
}
