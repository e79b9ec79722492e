// The pause controller: one instance serves the whole game. Escape (or Start on the menu pad)
// pauses, leaving only itself active and opening the option menu at its own place, and resumes,
// waking every instance and closing the menu. While paused it labels the screen.
#include "game/objects/menus/options_screen.h"
#include "game/scripts/menu/menu_scripts.h"

using namespace game;

namespace {
constexpr int32_t kOptionMenu = 326;
}  // namespace

void bdl_Object_obj_pausegameBetter_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_pausegameBetter_Create_0");
  BDL_LINE(1);
  SetGlobal(V::pause, false);
}

void bdl_Object_obj_pausegameBetter_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_pausegameBetter_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const bdl::Value pad = GetGlobal(V::incontrol);
  const bool pressed = bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(options::kEscapeKey))) ||
                       bdl::Truth(c.Call(F::gamepad_button_check_pressed, pad, bdl::Value(options::kPadStart)));
  BDL_LINE(2);
  if (!pressed) return;
  if (bdl::Truth(GetGlobal(V::pause))) {
    SetGlobal(V::pause, false);
    c.Call(F::instance_activate_all);
    c.Call(F::instance_destroy, Object(kOptionMenu));
  } else {
    SetGlobal(V::pause, true);
    c.Call(F::instance_deactivate_all, Bool(true));
    c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kOptionMenu));
  }
}

void bdl_Object_obj_pausegameBetter_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_pausegameBetter_Draw_64");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kPausedLabel("Game Paused");
  BDL_LINE(1);
  c.Call(F::draw_set_font, AssetRef(options::kPauseLabelFont, REFTYPE_FONT));
  BDL_LINE(2);
  if (bdl::Truth(GetGlobal(V::pause))) {
    // The label stands at the top-left corner: drawn in an alignment left centred by the drawing
    // before it, most of it would fall off the left edge. The alignment is given back after.
    const bdl::Value align = c.Call(F::draw_get_halign);
    c.Call(F::draw_set_halign, bdl::Value(0.0));
    c.Run(bdl_Script_scr_outline_text_size_dd, bdl::Value(3.0), bdl::Value(2.0), kPausedLabel,
          bdl::Value(6.0), bdl::Value(0.0), bdl::Value(16777215.0));
    c.Call(F::draw_set_halign, align);
  }
  BDL_LINE(3);
  SetOwn(self, V::sprite_index, -1.0);
}
