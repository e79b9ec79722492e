// One rising ring of the caster's bubble. Each Draw lifts it a pixel above its
// target (the bubble; itself once the bubble is gone); while more than 20 draws
// of its rise are left it fades in (past opaque, which draws as opaque), then it
// shrinks and fades out. Once faded out it is gone: it would draw nothing more.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kRingSprite = 463;
}  // namespace

void bdl_Object_obj_mage_shield_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_mage_shield_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::distmax, 20.0);
  SetMy(self, V::dist, My(self, V::distmax));
  SetMy(self, V::sprite, Sprite(kRingSprite));
  SetMy(self, V::subimage, 0.0);
  SetMy(self, V::scale, 1.0 + 0.025 * c.Call(F::irandom_range, bdl::Value(-5.0), bdl::Value(5.0)));
  SetMy(self, V::ydiff, 0.0);
  SetMy(self, V::target, Own(self, V::id));
}

void bdl_Object_obj_mage_shield_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_mage_shield_Draw_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::dist, 1.0);
  const bool rising = My(self, V::dist) > 20.0;
  if (rising) {
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) + 0.05);
  } else {
    SubMy(self, V::scale, 0.025);
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.05);
  }
  SetMy(self, V::ydiff, My(self, V::dist) - My(self, V::distmax));
  BDL_LINE(2);
  if (!bdl::Truth(c.Call(F::instance_exists, My(self, V::target)))) SetMy(self, V::target, Own(self, V::id));
  const bdl::Value target = My(self, V::target);
  BDL_LINE(3);
  c.Call(F::draw_sprite_ext, My(self, V::sprite), My(self, V::subimage), Get(self, other, target, V::x),
         Get(self, other, target, V::y) + My(self, V::ydiff), My(self, V::scale), My(self, V::scale),
         bdl::Value(0.0), bdl::Value(colour::kWhite), Own(self, V::image_alpha));
  BDL_LINE(4);
  if (!rising && Own(self, V::image_alpha) <= 0.0) c.Call(F::instance_destroy);
}
