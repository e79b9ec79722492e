// The free-roam swords' slash: lives two steps, grows like a bullet and can be
// critical, with odds that improve with the swing perk. Drawn as the slash arc
// in its creator's colour. Enemies take its damage in their own events; the
// slash only shows the critical pop-up.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void SlashCritPopup(CInstance* self, CInstance* other,
                    int32_t object);  // obj_sward_hitbox.cpp

namespace {
constexpr int32_t kFreeSlashArc = 582, kFreeSlashSound = 28, kFreeSlashEnemy = 87;
}  // namespace

void bdl_Object_obj_sword_hitbox_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sword_hitbox_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::life, 1.0);
  const bdl::Value odds = 30.0 - GetGlobal(V::critbonus) * 5.0;
  SetMy(self, V::pierce, 20.0 + 8.0 * GetGlobal(V::penlvl) + 8.0 * GetGlobal(V::gunlvl));
  SetOwn(self, V::image_xscale, 1.6);
  SetOwn(self, V::image_yscale, 1.4);
  SetMy(self, V::color, 8388736.0);
  c.Run(bdl_Script_scr_hurtsound, Sound(kFreeSlashSound));
  SetMy(self, V::crit, false);
  SetMy(self, V::damage, 1.0);
  if (c.Call(F::irandom_range, bdl::Value(1.0), odds) == odds) SetMy(self, V::crit, true);
  SetMy(self, V::playerid, 0.0);
  SetOwn(self, V::mask_index, Own(self, V::sprite_index));
  // home is never given a value here; the projectile start copies whatever it
  // holds
  c.Run(bdl_Script_scr_bulletini, My(self, V::damage), My(self, V::life), My(self, V::playerid), My(self, V::home),
        Own(self, V::sprite_index), My(self, V::pierce), Own(self, V::image_xscale), Own(self, V::image_yscale),
        Bool(true));
}

void bdl_Object_obj_sword_hitbox_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sword_hitbox_Step_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_speed, 1.0);
  SetMy(self, V::life, My(self, V::life) - 1.0);
  if (My(self, V::df_growtime) > 0.0) {
    const bdl::Value factor = My(self, V::df_factor);
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + My(self, V::dfxscale) / factor);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + My(self, V::dfyscale) / factor);
    SetMy(self, V::df_growtime, My(self, V::df_growtime) - 1.0);
  }
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_sword_hitbox_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sword_hitbox_Collision_obj_enemy");
  SlashCritPopup(self, other, kFreeSlashEnemy);
}

void bdl_Object_obj_sword_hitbox_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sword_hitbox_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_sprite_ext, Sprite(kFreeSlashArc), Own(self, V::image_index), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle), My(self, V::color),
         Own(self, V::image_alpha));
}
