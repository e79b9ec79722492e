// Rur's healing ring: laid where Rur stands, it grows for 46 steps, pulses once
// a second for ten seconds and shrinks away. It has a collision shape only on a
// pulse step (its sprite set, -1 otherwise), so each player and enemy inside is
// healed or hurt once per pulse by the heal it reads from the nearest ring in
// its own collision event. It is drawn every frame.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kRingSprite = 571;
// Both scales moved by maxsize / the phase's length.
void RingGrow(CInstance* self, CInstance* other, V length, double sign) {
  const bdl::Value by = sign * (My(self, V::maxsize) / My(self, length));
  SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + by);
  SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + by);
}
}  // namespace

void bdl_Object_obj_healring_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_healring_Create_0");
  SetOwn(self, V::depth, bdl::Value(-10.0));
  SetOwn(self, V::image_speed, bdl::Value(0.0));
  SetMy(self, V::maxsize, 1.5 + 0.15 * GetGlobal(V::gunlvl));
  SetMy(self, V::minsize, 0.05);
  SetOwn(self, V::image_xscale, My(self, V::minsize));
  SetOwn(self, V::image_yscale, My(self, V::minsize));
  SetMy(self, V::startuptime, 45.0);
  SetMy(self, V::startup, My(self, V::startuptime));
  SetMy(self, V::shutdowntime, 30.0);
  SetMy(self, V::shutdown, My(self, V::shutdowntime));
  SetMy(self, V::heal, 40.0 * GetGlobal(V::gunlvl));
  SetMy(self, V::hp, 600.0);
  SetMy(self, V::mhp, 600.0);
  SetMy(self, V::playerid, 0.0);
}

void bdl_Object_obj_healring_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_healring_Step_0");
  const bdl::Ctx c{self, other};
  if (My(self, V::startup) >= 0.0) {
    SetMy(self, V::startup, My(self, V::startup) - 1.0);
    RingGrow(self, other, V::startuptime, 1.0);
    SetOwn(self, V::sprite_index, bdl::Value(-1.0));
    return;
  }
  BDL_LINE(2);  // a pulse on every whole second of the active time
  const bdl::Value part = c.Call(F::frac, My(self, V::hp) / 60.0);
  SetOwn(self, V::sprite_index, part == 0.0 ? Sprite(kRingSprite) : bdl::Value(-1.0));
  SetMy(self, V::hp, My(self, V::hp) - 1.0);
  if (My(self, V::hp) < 0.0) {
    BDL_LINE(3);
    SetMy(self, V::shutdown, My(self, V::shutdown) - 1.0);
    RingGrow(self, other, V::shutdowntime, -1.0);
    SetOwn(self, V::sprite_index, bdl::Value(-1.0));
    if (My(self, V::shutdown) == 0.0) c.Call(F::instance_destroy);
  }
}

void bdl_Object_obj_healring_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_healring_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_sprite_ext, Sprite(kRingSprite), bdl::Value(0.0), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle), bdl::Value(16777215.0),
         Own(self, V::image_alpha));
}
