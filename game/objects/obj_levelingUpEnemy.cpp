// A parade figure: one enemy sprite of kinds 1-10, translucent, spinning, running the parade path
// backward; gone at its end.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
// The sprites shown for enemy ids 1-10 (Zuvudo, Bomber, Archer, Ghost, Big Ghost, Giant, Car,
// Tank, Alpha Bomber, Mecha Bomber).
constexpr int32_t kEnemySprites[10] = {33, 16, 2, 48, 48, 33, 54, 73, 51, 536};
}  // namespace

void bdl_Object_obj_levelingUpEnemy_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_levelingUpEnemy_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetOwn(self, V::image_xscale, 1.25);
  SetOwn(self, V::image_yscale, 1.25);
  BDL_LINE(2);
  SetMy(self, V::rotate, c.Call(F::irandom_range, bdl::Value(-3.0), bdl::Value(3.0)));
  if (My(self, V::rotate) == 0.0) SetMy(self, V::rotate, -1.0);
  BDL_LINE(3);
  bdl::Value speed = c.Call(F::irandom_range, bdl::Value(2.0), bdl::Value(8.0)) * 0.2;
  c.Call(F::path_start, AssetRef(path::kLevelUpParade, REFTYPE_PATH), 0.0 - speed, bdl::Value(0.0), Bool(false));
  BDL_LINE(4);
  SetMy(self, V::forenemy, c.Call(F::irandom_range, bdl::Value(1.0), bdl::Value(10.0)));
  for (int k = 1; k <= 10; ++k)
    if (My(self, V::forenemy) == double(k)) SetOwn(self, V::sprite_index, Sprite(kEnemySprites[k - 1]));
  SetOwn(self, V::image_speed, 0.0);
}

void bdl_Object_obj_levelingUpEnemy_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_levelingUpEnemy_Step_0");
  BDL_LINE(1);
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + My(self, V::rotate) / 3.0);
}

void bdl_Object_obj_levelingUpEnemy_Other_8(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_levelingUpEnemy_Other_8");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::instance_destroy);
}
