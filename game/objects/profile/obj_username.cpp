// The profile card: one per slot in the profile room. In its first Step it reads its slot's unlocks
// file (or writes a fresh one); it shows the name, the level or the sandbox icon, the first
// player's class and the completion in a colour that rises with it. Activated while the menu cursor
// rests on it, a named card makes its slot the active profile and goes on to the next room; an
// unnamed one ("New Profile") opens the name grid, or closes it when it is open.
#include "game/objects/profile/profile_objects.h"

using namespace game;
using namespace game::profile;

namespace {

// Corner colours of the next rectangle: top-left, top-right, bottom-right, bottom-left.
void Corners(CInstance* self, double c1, double c2, double c3, double c4) {
  SetMy(self, V::color1, c1);
  SetMy(self, V::color2, c2);
  SetMy(self, V::color3, c3);
  SetMy(self, V::color4, c4);
}
void Rectangle(const bdl::Ctx& c, const RValue& x1, const RValue& y1, const RValue& x2, const RValue& y2) {
  CInstance* self = c.self;
  c.Call(F::draw_rectangle_color, x1, y1, x2, y2, My(self, V::color1), My(self, V::color2), My(self, V::color3),
         My(self, V::color4), Bool(false));
}
void Text(const bdl::Ctx& c, const RValue& x, const RValue& y, const RValue& text, const RValue& scale) {
  c.Run(bdl_Script_scr_outline_text_size, x, y, text, bdl::Value(1.0), scale);
}
bdl::Value Rgb(const bdl::Ctx& c, double r, double g, double b) {
  return c.Call(F::make_colour_rgb, bdl::Value(r), bdl::Value(g), bdl::Value(b));
}

// The percentage's colour: a tier below 100 (the last threshold reached decides), a new random
// colour every `cycletimermax` drawn frames at exactly 100.
void PercentColour(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value percent = My(self, V::completePercent);
  if (percent != 100.0) {
    SetMy(self, V::textColor, Rgb(c, 255, 160, 64));
    if (percent >= 25.0) SetMy(self, V::textColor, Rgb(c, 120, 95, 95));
    if (percent >= 50.0) SetMy(self, V::textColor, Rgb(c, 230, 180, 40));
    if (percent >= 75.0) SetMy(self, V::textColor, Rgb(c, 107, 166, 206));
    if (percent >= 90.0) SetMy(self, V::textColor, Rgb(c, 106, 75, 179));
  }
  if (percent == 100.0) {
    SubMy(self, V::cycletimer, 1.0);
    if (My(self, V::cycletimer) <= 0.0) {
      SetMy(self, V::r, c.Call(F::random, bdl::Value(256.0)));
      SetMy(self, V::g, c.Call(F::random, 256.0 - My(self, V::r)));
      SetMy(self, V::b, 255.0 - My(self, V::r) - My(self, V::g));
      SetMy(self, V::textColor, c.Call(F::make_colour_rgb, My(self, V::r), My(self, V::g), My(self, V::b)));
      SetMy(self, V::cycletimer, My(self, V::cycletimermax));
    }
  }
}

}  // namespace

void bdl_Object_obj_username_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_username_Create_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kEmpty("");
  BDL_LINE(1);
  SetMy(self, V::profile, 1.0);
  SetMy(self, V::name, kEmpty);
  SetMy(self, V::username, NewProfile());
  SetMy(self, V::checked, false);
  SetMy(self, V::forprofile, 1.0);
  SetMy(self, V::completePercent, 0.0);
  for (V v : {V::playerlevel, V::p1chara, V::p2chara, V::p3chara, V::p4chara, V::playersa, V::rnda, V::maxrnda})
    SetMy(self, v, 1.0);
  SetMy(self, V::sandboxa, false);
  SetMy(self, V::textColor, 16711680.0);
  SetMy(self, V::cycletimermax, 10.0);
  SetMy(self, V::cycletimer, My(self, V::cycletimermax));
  for (V v : {V::r, V::g, V::b}) SetMy(self, v, 0.0);
  Corners(self, 16777215, 16777215, 16777215, 16777215);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_shopSizeIni);
}

void bdl_Object_obj_username_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_username_Step_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kEmpty("");
  BDL_LINE(1);
  SetMy(self, V::name, FileName(c, My(self, V::profile), UnlocksSuffix()));
  BDL_LINE(2);
  if (!bdl::Truth(My(self, V::checked))) {
    if (FileExists(c, My(self, V::name))) {
      c.Run(bdl_Script_scr_unlocks_save_load);
      SetMy(self, V::completePercent, c.Run(bdl_Script_scr_completePercent));
    } else {
      c.Run(bdl_Script_scr_unlocks_save_initialize);
    }
    SetMy(self, V::checked, true);
  }
  BDL_LINE(3);
  if (My(self, V::username) == kEmpty) SetMy(self, V::username, NewProfile());
  BDL_LINE(4);
  if (!menu::Pressed(self, other)) return;
  if (c.Call(F::string, My(self, V::username)) != NewProfile()) {
    BDL_LINE(5);
    SetMy(self, V::name, FileName(c, My(self, V::profile), UnlocksSuffix()));
    SetGlobal(V::globalprofile, My(self, V::profile));
    SetGlobal(V::globalusername, My(self, V::username));
    if (FileExists(c, My(self, V::name))) {
      c.Run(bdl_Script_scr_unlocks_save_load);
    } else {
      c.Run(bdl_Script_scr_unlocks_save_initialize);
    }
    c.Call(F::room_goto_next);
    return;
  }
  BDL_LINE(6);
  if (NameEntryOpen(c)) {
    BDL_WITH(Object(kNameCreatorObject)) { c.Call(F::instance_destroy); }
  } else {
    SetMy(self, V::nameCreator,
          c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kNameCreatorObject)));
    SetOn(self, other, My(self, V::nameCreator), V::charToName, Own(self, V::id));
    SetOn(self, other, My(self, V::nameCreator), V::currentName, My(self, V::username));
  }
  SetMy(self, V::forprofile, My(self, V::profile));
}

void bdl_Object_obj_username_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_username_Draw_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kLevel("Level: "), kComplete("Completeness: "), kPercent("%");
  BDL_LINE(1);
  if (NameEntryOpen(c)) {
    SetOwn(self, V::sprite_index, -1.0);
  } else {
    BDL_LINE(2);
    SetOwn(self, V::sprite_index, Sprite(kCardSprite));
    const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
    c.Call(F::draw_sprite_ext, Sprite(kCardSprite), bdl::Value(0.0), x, y, Own(self, V::image_xscale),
           Own(self, V::image_yscale), Own(self, V::image_angle), bdl::Value(0.0), Own(self, V::image_alpha));
    const bdl::Value w = Own(self, V::sprite_width), h = Own(self, V::sprite_height), s = My(self, V::size);
    Corners(self, 16777215, 16777215, 16777215, 16777215);
    const bdl::Value px = x + 448.0, py = y + h / 2.0;
    // A class id outside 1 to 11 keeps the picture it had (none before the first valid one).
    const bdl::Value chara = My(self, V::p1chara);
    for (int id = 1; id <= 11; ++id)
      if (chara == double(id)) SetMy(self, V::sprite, Sprite(kClassSprites[id - 1]));
    BDL_LINE(3);
    Rectangle(c, x + w - w / 3.0, y + 3.0 * s, x + 508.0 * s, y + 124.0 * s);
    const bdl::Value sprite = My(self, V::sprite);
    if (sprite.Kind() != VALUE_UNDEFINED)
      c.Call(F::draw_sprite_ext, sprite, bdl::Value(0.0), px, py, 2.0 * s, 2.0 * s, Own(self, V::image_angle),
             bdl::Value(16777215.0), Own(self, V::image_alpha));
    BDL_LINE(4);
    Corners(self, 16711680, 16711680, 16711680, 16711680);
    Rectangle(c, x + 3.0, y + h / 2.0 - 2.0, x + w / 8.0 + 10.0, y + 125.0 * s);
    Corners(self, 255, 255, 16777215, 16711680);
    Rectangle(c, x + 3.0, y + 2.0, x + w - w / 3.0 - 3.5, y + 59.0 * s);
    Text(c, x + 12.0, y + 12.0, c.Call(F::string, My(self, V::username)), 2.5 * s);
    Corners(self, 16711680, 16711680, 16777215, 16711680);
    Rectangle(c, x + w / 8.0 + 13.0, y + h / 2.0 - 1.0, x + w - w / 3.0 - 3.5, y + 125.0 * s);
    BDL_LINE(5);
    Text(c, x + 3.0, y + h / 2.0 - 2.0, kLevel, s);
    if (bdl::Truth(My(self, V::sandboxa))) {
      c.Call(F::draw_sprite_ext, Sprite(kSandboxSprite), bdl::Value(0.0), x + 66.0, y + h / 2.0 + 45.0, 1.5 * s,
             1.5 * s, bdl::Value(0.0), bdl::Value(16777215.0), bdl::Value(1.0));
    } else {
      Text(c, x + 24.0, y + h / 2.0 + 12.0, c.Call(F::string, My(self, V::playerlevel)), 3.0 * s);
    }
    BDL_LINE(6);
    PercentColour(self, other);
    Text(c, x + 150.0, y + h / 2.0 - 2.0, kComplete, s);
    const bdl::Value percent = c.Call(F::string, My(self, V::completePercent));
    Text(c, x + 176.0, y + h / 2.0 + 12.0, percent + kPercent, 3.0 * s);
    c.Run(bdl_Script_scr_outline_text_size_dd, x + 176.0, y + h / 2.0 + 12.0, percent, 3.0 * s, bdl::Value(0.0),
          My(self, V::textColor));
  }
  BDL_LINE(7);
  if (menu::Hovered(self, other)) {
    c.Run(bdl_Script_scr_growOnHover, Bool(true), bdl::Value(1.0), bdl::Value(1.1), bdl::Value(30.0));
  } else {
    const bdl::Value df = My(self, V::dfSize);
    c.Run(bdl_Script_scr_growOnHover, Bool(false), df, df * 1.1, bdl::Value(30.0));
  }
}

// A dialog's answer names a slot that is still unnamed (the game itself opens no such dialog).
void bdl_Object_obj_username_Other_63(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_username_Other_63");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kResult("result");
  BDL_LINE(1);
  if (!(My(self, V::forprofile) == My(self, V::profile) && My(self, V::username) == NewProfile())) return;
  SetMy(self, V::username, c.Call(F::string, c.Call(F::ds_map_find_value, Own(self, V::async_load), kResult)));
  SetMy(self, V::name, FileName(c, My(self, V::profile), UnlocksSuffix()));
  SetGlobal(V::globalusername, My(self, V::username));
  c.Run(bdl_Script_scr_unlocks_save_initialize);
}

// Keypad plus and minus move every card's shown percentage by 5; nothing is saved.
void bdl_Object_obj_username_KeyPress_107(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_username_KeyPress_107");
  AddMy(self, V::completePercent, 5.0);
}
void bdl_Object_obj_username_KeyPress_109(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_username_KeyPress_109");
  SubMy(self, V::completePercent, 5.0);
}
