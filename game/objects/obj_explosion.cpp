// The enemies' explosion: it grows for its first steps and then fades. Its hit area is the
// fireball sprite's mask, switched on by the Draw of one step only, so everything that overlaps
// it then (players, walls, drones; never enemies, which have no event for it) is hurt once by its
// own collision event. Draw shows the fireball, a flash and a shock ring.
#include "game/scripts/enemy/enemy.h"

using namespace game;
using namespace game::enemy;

namespace {
constexpr int32_t kBlastFireball = 633, kBlastFlash = 627, kBlastRing = 589, kBlastSound = 27;
constexpr double kBlastWhite = 16777215.0;
}  // namespace

void bdl_Object_obj_explosion_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_explosion_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::maxlife, 10.0);
  SetMy(self, V::life, My(self, V::maxlife));
  SetOwn(self, V::image_xscale, 0.75);
  SetOwn(self, V::image_yscale, 0.75);
  SetOwn(self, V::image_alpha, 1.0);
  SetOwn(self, V::image_angle, c.Call(F::irandom, bdl::Value(360.0)));
  SetMy(self, V::subimage, 0.0);
  SetMy(self, V::damage, 10.0 * GetGlobal(V::enemyDamageMultiplier));
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::alpha, 1.0);
  SetMy(self, V::d, 20.0);
  SetMy(self, V::color, kBlastWhite);
  c.Run(bdl_Script_scr_hurtsound, Sound(kBlastSound));
  SetMy(self, V::wavTimerMax, 20.0);
  SetMy(self, V::wavTimer, My(self, V::wavTimerMax));
  SetMy(self, V::wavSize, Own(self, V::image_xscale));
  SetMy(self, V::imageIndex, 0.0);
}

void bdl_Object_obj_explosion_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_explosion_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) {
    SubMy(self, V::d, 1.0);
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.025);
    if (My(self, V::d) <= 0.0) c.Call(F::instance_destroy);
  } else {
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + 0.2);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + 0.2);
  }
}

void bdl_Object_obj_explosion_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_explosion_Draw_0");
  const bdl::Ctx c{self, other};
  const bdl::Value maxlife = My(self, V::maxlife);
  const bdl::Value hitLife = c.Call(F::round, maxlife - maxlife / 4.0);
  SetOwn(self, V::sprite_index, My(self, V::life) == hitLife ? Sprite(kBlastFireball) : bdl::Value(-1.0));
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y), zero(0.0), white(kBlastWhite);
  BDL_LINE(2);
  if (My(self, V::subimage) <= 14.0) {
    SetMy(self, V::subimage, My(self, V::subimage) + 0.4);
    SetMy(self, V::imageIndex, c.Call(F::round, My(self, V::subimage)) - 1.0);
    c.Call(F::draw_sprite_ext, Sprite(kBlastFireball), My(self, V::imageIndex), x, y, Own(self, V::image_xscale),
           Own(self, V::image_yscale), Own(self, V::image_angle), My(self, V::color), Own(self, V::image_alpha));
  }
  BDL_LINE(3);
  if (My(self, V::alpha) > 0.0) {
    SetMy(self, V::alpha, My(self, V::alpha) - 0.1);
    c.Call(F::draw_sprite_ext, Sprite(kBlastFlash), zero, x, y, Own(self, V::image_xscale) / 1.5,
           Own(self, V::image_yscale) / 1.5, zero, white, My(self, V::alpha) / 1.5);
  }
  BDL_LINE(4);
  if (My(self, V::wavTimer) > 0.0) {
    SetMy(self, V::wavSize, My(self, V::wavSize) + 0.5);
    SubMy(self, V::wavTimer, 1.0);
    const bdl::Value o = c.Call(F::irandom_range, bdl::Value(-10.0), bdl::Value(10.0));
    const bdl::Value ring = My(self, V::wavSize) / 1.5;
    c.Call(F::draw_sprite_ext, Sprite(kBlastRing), zero, x + o, y + o, ring, ring, zero, white,
           My(self, V::wavTimer) / My(self, V::wavTimerMax) / 2.0);
  }
}
