// The menu cursor: the pointer of the title, option and shop screens that the buttons test for.
// With keyboard and mouse it follows the mouse; otherwise the arrow keys or the left stick of the
// menu pad (slot `incontrol`) move it 7 pixels a step on each axis. It hides while the profile
// screen's name box is open. It also keeps the menus' notice line (what became of a save), which
// it counts down each step and draws, all but the notice that a new run will replace the saved
// one, which the shop's load button draws (it means something only beside that button).
#include "game/scripts/profile/profile_files.h"
#include "game/scripts/shop/shop_scripts.h"

using namespace game;

namespace {
constexpr int32_t kNameCreatorObject = 461, kCursorSprite = 171;
constexpr double kCursorStep = 7, kCursorKeyRight = 39, kCursorKeyLeft = 37, kCursorKeyUp = 38, kCursorKeyDown = 40;
constexpr double kStickX = 32785, kStickY = 32786;

// The key held, or else the stick past its dead zone on the side given by `sign`.
bool CursorHeld(CInstance* self, CInstance* other, double key, const RValue& pad, double axis, int sign) {
  const bdl::Ctx c{self, other};
  if (bdl::Truth(c.Call(F::keyboard_check, bdl::Value(key)))) return true;
  const bdl::Value value = c.Call(F::gamepad_axis_value, pad, bdl::Value(axis));
  return sign > 0 ? value > 0.0 : value < 0.0;
}
}  // namespace

void bdl_Object_obj_cursor_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cursor_Step_0");
  profile::StepNotice();
  BDL_LINE(1);
  if (bdl::Truth(GetGlobal(V::p1keyboard))) {
    BDL_LINE(2);
    SetOwn(self, V::x, Own(self, V::mouse_x));
    SetOwn(self, V::y, Own(self, V::mouse_y));
    return;
  }
  BDL_LINE(3);
  const bdl::Value pad = GetGlobal(V::incontrol);
  const bool right = CursorHeld(self, other, kCursorKeyRight, pad, kStickX, 1);
  const bool left = CursorHeld(self, other, kCursorKeyLeft, pad, kStickX, -1);
  const bool up = CursorHeld(self, other, kCursorKeyUp, pad, kStickY, -1);
  const bool down = CursorHeld(self, other, kCursorKeyDown, pad, kStickY, 1);
  BDL_LINE(4);
  SetMy(self, V::xmove, (double(left) - double(right)) * kCursorStep);
  SetMy(self, V::ymove, (double(up) - double(down)) * kCursorStep);
  BDL_LINE(5);
  SetOwn(self, V::x, Own(self, V::x) - My(self, V::xmove));
  SetOwn(self, V::y, Own(self, V::y) - My(self, V::ymove));
}

// Without a sprite the cursor also has no mask, so no button counts as hovered meanwhile.
void bdl_Object_obj_cursor_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cursor_Draw_0");
  const bdl::Ctx c{self, other};
  if (!profile::ReplacedSaveNoticeShowing()) profile::DrawNotice(self, other);
  BDL_LINE(1);
  if (bdl::Truth(c.Call(F::instance_exists, Object(kNameCreatorObject)))) {
    SetOwn(self, V::sprite_index, -1.0);
    return;
  }
  BDL_LINE(2);
  SetOwn(self, V::sprite_index, Sprite(kCursorSprite));
  c.Call(F::draw_sprite_ext, Sprite(kCursorSprite), bdl::Value(0.0), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), bdl::Value(0.0), bdl::Value(16777215.0),
         bdl::Value(1.0));
}

