// The controls button: on the title it opens the controls room, anywhere else it leads back to the
// title, showing its return face there. In the controls room it lists player 1's controls for the
// device player 1 plays on (keyboard and mouse, or a gamepad).
#include "game/objects/menus/options_screen.h"

using namespace game;

namespace {
// The six lines, from the lowest up, for the keyboard and for a gamepad.
constexpr const char* kKeyboardLines[6] = {
    "Z: Alternate Attack",       "Space: Attack",
    "Arrow Keys: Move",          "Shift: Run (Uses Stamina)",
    "Control: Special Ability (Uses Special)", "X: Guard (Depletes Guard HP)",
};
constexpr const char* kGamepadLines[6] = {
    "X: Alternate Attack",       "A: Attack",
    "Left Stick: Move",          "B: Run (Uses Stamina)",
    "Y: Special Ability (Uses Special)", "Right Trigger: Guard (Depletes Guard HP)",
};
}  // namespace

void bdl_Object_obj_controls_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_controls_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (!menu::Pressed(self, other)) return;
  const bool onTitle = Own(self, V::room) == double(options::kTitleRoom);
  c.Call(F::room_goto, RoomRef(onTitle ? options::kControlsRoom : options::kTitleRoom));
}

void bdl_Object_obj_controls_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_controls_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Run(bdl_Script_scr_shop_shadow);
  BDL_LINE(2);
  const bdl::Value room = Own(self, V::room);
  if (room == double(options::kControlsRoom)) {
    const bool keyboard = GetGlobal(V::p1keyboard) == Bool(true);
    const bdl::Value x = Own(self, V::x) - 25.0;
    for (int line = 0; line < 6; ++line)
      c.Run(bdl_Script_scr_outline_text, x, Own(self, V::y) - (65.0 + 20.0 * line),
            TableText(keyboard ? kKeyboardLines[line] : kGamepadLines[line]));
  }
  BDL_LINE(3);
  const bool onTitle = room == double(options::kTitleRoom);
  SetOwn(self, V::sprite_index, Sprite(onTitle ? options::kControlsSprite : options::kReturnSprite));
  BDL_LINE(4);
  c.Call(F::draw_self);
}
