#include "game/objects/achievement_object.h"

#include "game/scripts/scripts.h"

namespace game::achievement {

namespace {
void BannerIdle(CInstance* self, CInstance* other) {
  SetMy(self, V::life, 0.0);
  SetOwn(self, V::image_alpha, 0.0);
}
}  // namespace

void Create(CInstance* self) {
  SetMy(self, V::lifemax, 360.0);
  SetMy(self, V::life, 0.0);
}

void Step(CInstance* self, CInstance* other) {
  if (My(self, V::life) <= 0.0)
    BannerIdle(self, other);
  else
    SetMy(self, V::life, My(self, V::life) - 1.0);
}

void DrawGui(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (bdl::Truth(GetGlobal(V::achievement_start))) {
    SetMy(self, V::life, My(self, V::lifemax));
    SetGlobal(V::achievement_start, false);
  }
  if (My(self, V::life) <= 0.0) {
    SetOwn(self, V::image_alpha, 0.0);
    SetOwn(self, V::x, Own(self, V::room_width) / 2.0);
    SetOwn(self, V::y, -32.0);
    return;
  }
  c.Run(bdl_Script_scr_achievement);
}

}  // namespace game::achievement
