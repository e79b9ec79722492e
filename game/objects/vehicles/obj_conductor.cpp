// The conductor, the railway's builder: while it is not stunned it runs the builder behaviour
// (walking to the nearest track marker and standing on it while the marker builds itself, and
// declaring the track complete when no marker is left), and its knockback is cleared. Its contact
// damage follows the gunman tower's level. It shows its health over its head, unrounded, beneath
// its sprite, dies when its health is spent and pays 60 money, 100 experience and a gold with a
// gold coin.
#include "game/scripts/enemy/builder.h"
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

void bdl_Object_obj_conductor_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_conductor_Create_0");
  BDL_LINE(1);
  SetMy(self, V::cooldown, 1.0);
  SetMy(self, V::i, 0.0);
  BDL_LINE(2);
  SetMy(self, V::hp, 100.0 * GetGlobal(V::difficulty));
  SetMy(self, V::maxhp, 100.0 * GetGlobal(V::difficulty));
  BDL_LINE(3);
  SetMy(self, V::spd, 3.0);
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::damage, 5.0);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  SetMy(self, V::bomb, 0.0);
  SetMy(self, V::poison, 0.0);
  SetMy(self, V::delay, 0.0);
}

void bdl_Object_obj_conductor_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_conductor_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SubMy(self, V::cooldown, 1.0);
  SubMy(self, V::delay, 1.0);
  BDL_LINE(2);
  if (My(self, V::delay) <= 0.0) {
    c.Run(bdl_Script_scr_builder_ai);
    SetMy(self, V::xnb, 0.0);
    SetMy(self, V::ynb, 0.0);
  }
  BDL_LINE(3);
  // The gunman tower's levels 1 to 8; at any other level the damage stays.
  for (int level = 1; level <= 8; ++level)
    if (GetGlobal(V::gunmanlvl) == double(level)) SetMy(self, V::damage, enemy::kGunmanFactors[level - 1]);
  BDL_LINE(4);
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_conductor_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_conductor_Draw_0");
  const bdl::Ctx c{self, other};
  boss::SmallHealthBar(self, other, false);
  BDL_LINE(2);
  c.Call(F::draw_self);
}

void bdl_Object_obj_conductor_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_conductor_Destroy_0");
  SetGlobal(V::money, GetGlobal(V::money) + 60.0);
  SetGlobal(V::xp, GetGlobal(V::xp) + 100.0);
  SetGlobal(V::gold, GetGlobal(V::gold) + 1.0);
  BDL_LINE(2);
  enemy::CreateHere(self, other, obj::kGoldGet);
}
