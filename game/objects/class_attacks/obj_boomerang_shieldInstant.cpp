// The instant shield boomerang: a spinning shield (8 degrees a frame) that grows to full size over
// its first ten frames, glides to a stop from whatever speed it is given (keeping 95 % of it a
// step), shrinks and fades through its last ten and is gone in its 60th step. Every step it
// leaves a shield hitbox on its spot, carrying its size, damage and owner, through which it hurts
// enemies (and, in team attack, players of another owner). Enemy shots that touch the shield
// turn back in their own collision events. It has no sprite of its own (its mask is its shape)
// and draws the shield by index. Nothing in the game makes one.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kInstantHitbox = 44, kInstantSprite = 567;
constexpr double kInstantWhite = 16777215;
}  // namespace

void bdl_Object_obj_boomerang_shieldInstant_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boomerang_shieldInstant_Create_0");
  SetMy(self, V::growframes, 10.0);
  SetMy(self, V::damage, 1.0);
  SetOwn(self, V::sprite_index, -1.0);
  BDL_LINE(2);
  SetMy(self, V::minsize, 1.0 / My(self, V::growframes));
  SetOwn(self, V::image_xscale, My(self, V::minsize));
  SetOwn(self, V::image_yscale, My(self, V::minsize));
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::maxlife, 60.0);
  SetMy(self, V::life, My(self, V::maxlife));
}

void bdl_Object_obj_boomerang_shieldInstant_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boomerang_shieldInstant_Step_0");
  const bdl::Ctx c{self, other};
  // Destroyed, it still leaves this step's hitbox.
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(2);
  SetOwn(self, V::speed, Own(self, V::speed) - Own(self, V::speed) / 20.0);
  if (Own(self, V::speed) <= 0.0) SetOwn(self, V::speed, 0.0);
  BDL_LINE(3);
  SetMy(self, V::f, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kInstantHitbox)));
  const bdl::Value hitbox = My(self, V::f);
  Set(self, other, hitbox, V::image_xscale, Own(self, V::image_xscale));
  Set(self, other, hitbox, V::image_yscale, Own(self, V::image_yscale));
  SetOn(self, other, hitbox, V::damage, My(self, V::damage));
  SetOn(self, other, hitbox, V::playerid, My(self, V::playerid));
}

void bdl_Object_obj_boomerang_shieldInstant_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boomerang_shieldInstant_Draw_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + 8.0);
  const bdl::Value minsize = My(self, V::minsize);
  if (My(self, V::life) >= My(self, V::maxlife) - My(self, V::growframes)) {
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + minsize);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + minsize);
  }
  BDL_LINE(2);
  c.Call(F::draw_sprite_ext, Sprite(kInstantSprite), bdl::Value(0.0), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle), bdl::Value(kInstantWhite),
         Own(self, V::image_alpha));
  BDL_LINE(3);
  if (My(self, V::life) <= 10.0) {
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.1);
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) - minsize);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) - minsize);
  }
}
