// The trail of S. Ravu's dash: a large sword image that lives two steps, its
// picture following the attack level from its first Step. It touches nothing.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_spin_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spin_Create_0");
  SetMy(self, V::life, 3.0);
  SetMy(self, V::pierce, 20.0 + 8.0 * GetGlobal(V::penlvl) + 8.0 * GetGlobal(V::gunlvl));
  SetOwn(self, V::image_xscale, 2.6);
  SetOwn(self, V::image_yscale, 2.6);
}

void bdl_Object_obj_spin_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spin_Step_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::life, My(self, V::life) - 1.0);
  // Destroying does not end the event: the picture is still chosen.
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  struct Band {
    double level;
    int32_t sprite;
  };
  static const Band kSpinBands[] = {{1, 560}, {2, 560}, {3, 560}, {4, 562}, {5, 562},
                                    {6, 562}, {7, 563}, {8, 563}, {9, 563}};
  for (const Band& band : kSpinBands)
    if (GetGlobal(V::gunlvl) == band.level) SetOwn(self, V::sprite_index, Sprite(band.sprite));
}
