// The bullet of the rifle's special burst: a rifle bullet of twice the rifle's
// damage, shown as one frame of its own sprite per attack-level band. Unlike the
// rifle's it takes its damage and frame from the attack level again in every
// step of its flight.
#include "game/objects/class_attacks/sniper_bullets.h"

using namespace game;
using namespace game::sniper_bullet;

namespace {
constexpr int32_t kBurstSprite = 557;

// Twice the rifle's damage, the burst sprite still, and the band's frame (kept for a level in no
// band).
void BurstLook(CInstance* self) {
  SetMy(self, V::damage, My(self, V::damage) * 2.0);
  SetOwn(self, V::sprite_index, Sprite(kBurstSprite));
  SetOwn(self, V::image_speed, 0.0);
  const int band = SniperBand();
  if (band >= 0) SetOwn(self, V::image_index, double(band));
}
}  // namespace

void bdl_Object_obj_sniperbulletGOODspecial_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sniperbulletGOODspecial_Create_0");
  SniperStart(self, other);
  BurstLook(self);
}

void bdl_Object_obj_sniperbulletGOODspecial_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sniperbulletGOODspecial_Step_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_sniper_damage);
  BurstLook(self);
  BDL_LINE(2);
  SniperAge(self, other, 0.25);
}

void bdl_Object_obj_sniperbulletGOODspecial_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sniperbulletGOODspecial_Collision_obj_enemy");
  SniperContact(self, other);
}
