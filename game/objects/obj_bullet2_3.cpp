// Dodize's upgraded bullets, obj_bullet2 (levels 4-6) and obj_bullet3 (levels 7-9): children of the
// basic bullet with their own start, step and burst (its wall and enemy contacts they inherit).
// They grow in, home while the perk is owned, lose a block of pierce once in their tenth step
// (3, or 5 for the third tier) and burst at the end of their life. obj_bullet2 is drawn with a
// silver overlay of the level's sprite.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {

struct UpgradedBullet {
  double pierceBase, damage, pierceCut;
};
constexpr UpgradedBullet kSecondTier = {6, 1, 3}, kThirdTier = {9, 2, 5};
constexpr int32_t kOverlaySprite = 554;

void UpgradedCreate(CInstance* self, CInstance* other, const UpgradedBullet& tier) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::pierce, tier.pierceBase + GetGlobal(V::penlvl));
  SetMy(self, V::damage, tier.damage);
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::life, 25.0);
  SetMy(self, V::playshootsound, true);
  c.Run(bdl_Script_scr_bulletini, My(self, V::damage), My(self, V::life), My(self, V::playerid), Bool(false),
        Own(self, V::sprite_index), My(self, V::pierce), bdl::Value(3.5), bdl::Value(3.0), My(self, V::playshootsound));
}

void UpgradedStep(CInstance* self, CInstance* other, const UpgradedBullet& tier) {
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_angle, Own(self, V::direction));
  if (My(self, V::df_growtime) > 0.0) {
    const bdl::Value factor = My(self, V::df_factor);
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + My(self, V::dfxscale) / factor);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + My(self, V::dfyscale) / factor);
    SetMy(self, V::df_growtime, My(self, V::df_growtime) - 1.0);
  }
  if (GetGlobal(V::homing) == 1.0) c.Run(bdl_Script_scr_homing);
  SetMy(self, V::piercelife, My(self, V::piercelife) - 1.0);
  if (My(self, V::piercelife) == 0.0) SetMy(self, V::pierce, My(self, V::pierce) - tier.pierceCut);
  SetMy(self, V::life, My(self, V::life) - 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

void UpgradedBurst(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_proj_disperse);
}

}  // namespace

void bdl_Object_obj_bullet2_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bullet2_Create_0");
  UpgradedCreate(self, other, kSecondTier);
}

void bdl_Object_obj_bullet2_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bullet2_Step_0");
  UpgradedStep(self, other, kSecondTier);
}

void bdl_Object_obj_bullet2_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bullet2_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
  c.Call(F::draw_sprite_ext, Sprite(kOverlaySprite), bdl::Value(1.0), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::direction), bdl::Value(12632256.0),
         Own(self, V::image_alpha));
}

void bdl_Object_obj_bullet2_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bullet2_Destroy_0");
  UpgradedBurst(self, other);
}

void bdl_Object_obj_bullet3_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bullet3_Create_0");
  UpgradedCreate(self, other, kThirdTier);
}

void bdl_Object_obj_bullet3_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bullet3_Step_0");
  UpgradedStep(self, other, kThirdTier);
}

void bdl_Object_obj_bullet3_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bullet3_Destroy_0");
  UpgradedBurst(self, other);
}
