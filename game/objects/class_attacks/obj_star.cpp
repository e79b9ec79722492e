// The ninja's throwing star: it flies as its thrower sends it, spins by 12 to
// 20 degrees a step, grows in over its first seven steps, loses one pierce by
// age in its tenth step and one per enemy per step of contact, homes while the
// homing perk is owned, and vanishes without a burst when its life (30 steps)
// or its pierce runs out. Enemies take their hit in their own collision event.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kStarSprite = 583, kStarThrowSound = 28;
}  // namespace

void bdl_Object_obj_star_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_star_Create_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_angle, Own(self, V::direction));
  SetMy(self, V::home, false);
  SetMy(self, V::spin, c.Call(F::irandom_range, bdl::Value(12.0), bdl::Value(20.0)));
  SetMy(self, V::life, 30.0);
  SetMy(self, V::pierce, 1.0);
  SetMy(self, V::damage, 1.0);
  SetOwn(self, V::sprite_index, Sprite(kStarSprite));
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::dfxscale, 0.2);
  SetMy(self, V::dfyscale, 0.2);
  SetMy(self, V::playshootsound, false);
  BDL_LINE(11);
  c.Run(bdl_Script_scr_bulletini, My(self, V::damage), My(self, V::life), My(self, V::playerid), My(self, V::home),
        Own(self, V::sprite_index), My(self, V::pierce), My(self, V::dfxscale), My(self, V::dfyscale),
        My(self, V::playshootsound));
  BDL_LINE(12);
  c.Run(bdl_Script_scr_hurtsound, Sound(kStarThrowSound));
}

void bdl_Object_obj_star_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_star_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::piercelife, 1.0);
  if (My(self, V::piercelife) == 0.0) SubMy(self, V::pierce, 1.0);
  SubMy(self, V::life, 1.0);
  // Destroying does not end the event: the rest still runs for this instance.
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(5);
  if (My(self, V::df_growtime) > 0.0) {
    const bdl::Value factor = My(self, V::df_factor);
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + My(self, V::dfxscale) / factor);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + My(self, V::dfyscale) / factor);
    SubMy(self, V::df_growtime, 1.0);
  }
  BDL_LINE(6);
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + My(self, V::spin));
  if (GetGlobal(V::homing) == 1.0) c.Run(bdl_Script_scr_homing);
}

void bdl_Object_obj_star_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_star_Collision_obj_enemy");
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(c.Call(F::instance_exists, Object(obj::kEnemy)))) return;
  SubMy(self, V::pierce, 1.0);
  if (My(self, V::pierce) <= 0.0) c.Call(F::instance_destroy);
}
