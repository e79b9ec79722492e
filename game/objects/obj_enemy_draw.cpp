// The enemy parent's drawing. Draw shows the sprite and, on a hurt enemy outside the menu room,
// a health bar (red full, green empty) with the rounded hit points beside it. Draw End blinks the
// hit flash and, on a burning enemy, counts the fire down, draws the shrinking flame and takes
// the burn damage of the step (less for a higher fire resistance, never below 0.01).
#include "game/scripts/enemy/enemy.h"

using namespace game;
using namespace game::enemy;

void bdl_Object_obj_enemy_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
  BDL_LINE(2);
  if (Own(self, V::room) == double(enemy_asset::kMenuRoom) || My(self, V::hp) == My(self, V::maxhp)) return;
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  c.Call(F::draw_healthbar, x - 20.0, bdl::Sub(y, 20.0), x + 20.0, bdl::Sub(y, 30.0),
         My(self, V::hp) / My(self, V::maxhp) * 100.0, bdl::Value(0.0), bdl::Value(32768.0), bdl::Value(255.0),
         bdl::Value(0.0), Bool(true), Bool(true));
  BDL_LINE(3);
  c.Run(bdl_Script_scr_outline_text, x - 45.0, bdl::Sub(y, 30.0), c.Call(F::string, c.Call(F::round, My(self, V::hp))),
        bdl::Value(16777215.0));
}

void bdl_Object_obj_enemy_Draw_73(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Draw_73");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_hitFlash);
  BDL_LINE(2);
  if (!bdl::Truth(My(self, V::isOnFire))) return;
  SubMy(self, V::fireTime, 1.0);
  if (My(self, V::fireTime) <= 0.0) SetMy(self, V::isOnFire, false);
  const bdl::Value scale = My(self, V::fireTime) / My(self, V::fireTimeMax) * Own(self, V::image_yscale);
  AddMy(self, V::fireSubImage, My(self, V::fireImageSpeed));
  c.Call(F::draw_sprite_ext, Sprite(enemy_asset::kFlameSprite), My(self, V::fireSubImage), Own(self, V::x),
         Own(self, V::y), scale, scale, bdl::Value(0.0), bdl::Value(16777215.0), bdl::Value(0.65));
  BDL_LINE(3);
  bdl::Value burn = 0.15 - 0.025 * My(self, V::fireResistance);
  if (burn <= 0.0) burn = bdl::Value(0.01);
  SubMy(self, V::hp, burn);
}
