// S. Ravu's slash (and the cutlass's): created at the player, 32 pixels ahead
// on the main facings. Its mask, fixed to the object's own sprite, is live only
// in the step it is made in: its first Step collapses it, after which the drawn
// arc fades over ten steps and the slash is removed. One slash in twenty is
// critical. The mask grows with the swing perk; the arc's colour shows the
// attack level. Receivers compute the damage in their own collision events; the
// slash only shows the critical pop-up on an enemy, or on another player in
// team attack.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kSlashArc = 582, kSlashSound = 28, kSlashCrit = 441, kSlashEnemy = 87, kSlashPlayer = 97;
}  // namespace

// The pop-up of a critical slash at the instance of `object` nearest to it
// (shared with the free-roam sword's slash).
void SlashCritPopup(CInstance* self, CInstance* other, int32_t object) {
  const bdl::Ctx c{self, other};
  if (bdl::Truth(c.Call(F::instance_exists, Object(object))))
    SetMy(self, V::i, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(object)));
  if (bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), Object(object))) &&
      bdl::Truth(My(self, V::crit))) {
    const bdl::Value i = My(self, V::i);
    c.Run(bdl_Script_instance_create, Get(self, other, i, V::x), Get(self, other, i, V::y), Object(kSlashCrit));
  }
}

void bdl_Object_obj_sward_hitbox_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sward_hitbox_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::life, 1.0);
  const double odds = 20;
  SetMy(self, V::pierce, 20.0 + 8.0 * GetGlobal(V::penlvl) + 8.0 * GetGlobal(V::gunlvl));
  const bdl::Value s = GetGlobal(V::critbonus) * 0.35;
  SetOwn(self, V::image_xscale, 3.2 * s);
  SetOwn(self, V::image_yscale, 2.8 * s);
  SetMy(self, V::damage, 1.0);
  SetMy(self, V::color, 8388736.0);
  SetMy(self, V::home, false);
  c.Run(bdl_Script_scr_hurtsound, Sound(kSlashSound));
  SetMy(self, V::crit, false);
  if (c.Call(F::irandom_range, bdl::Value(1.0), bdl::Value(odds)) == odds) SetMy(self, V::crit, true);
  SetMy(self, V::playerid, 0.0);
  BDL_LINE(8);
  static const double kSlashColours[10] = {65535, 4235519, 255, 32768, 65280, 8388608, 8388736, 128, 16711935, 0};
  for (int level = 1; level <= 10; ++level)
    if (GetGlobal(V::gunlvl) == double(level)) SetMy(self, V::color, kSlashColours[level - 1]);
  SetOwn(self, V::mask_index, Own(self, V::sprite_index));
  c.Run(bdl_Script_scr_bulletini, My(self, V::damage), My(self, V::life), My(self, V::playerid), My(self, V::home),
        Own(self, V::sprite_index), My(self, V::pierce), Own(self, V::image_xscale), Own(self, V::image_yscale),
        Bool(false));
  BDL_LINE(11);
  SetOwn(self, V::image_xscale, 3.2 + s);
  SetOwn(self, V::image_yscale, 2.8 + s);
  SetMy(self, V::iimage_xscale, 2.0 + s);
  SetMy(self, V::iimage_yscale, 1.75 + s);
}

void bdl_Object_obj_sward_hitbox_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sward_hitbox_Step_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_speed, bdl::Value(1.0));
  SetMy(self, V::life, My(self, V::life) - 1.0);
  if (My(self, V::life) <= 0.0) {  // the mask covers nothing from now on
    SetOwn(self, V::image_xscale, bdl::Value(0.0));
    SetOwn(self, V::image_yscale, bdl::Value(0.0));
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.1);
  }
  if (My(self, V::life) <= -10.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_sward_hitbox_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sward_hitbox_Collision_obj_enemy");
  SlashCritPopup(self, other, kSlashEnemy);
}

void bdl_Object_obj_sward_hitbox_Collision_obj_parent(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sward_hitbox_Collision_obj_parent");
  if (!bdl::Truth(GetGlobal(V::teamattack))) return;
  if (bdl::GetVar(other, Var(V::playerid)) == My(self, V::playerid)) return;
  SlashCritPopup(self, other, kSlashPlayer);
}

void bdl_Object_obj_sward_hitbox_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sward_hitbox_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_sprite_ext, Sprite(kSlashArc), Own(self, V::image_index), Own(self, V::x), Own(self, V::y),
         My(self, V::iimage_xscale), My(self, V::iimage_yscale), Own(self, V::image_angle), My(self, V::color),
         Own(self, V::image_alpha));
}
