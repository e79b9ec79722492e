// The name grid: an on-screen keyboard of 26 letters, three spaces and "OK" in ten columns and
// three rows, with the name being typed above it. Arrows or the menu pad's d-pad move the marker
// (wrapping around), Enter or face button 1 types the marked character (at most 14) or, on "OK",
// hands the name to the card that opened the grid and writes that slot's unlocks file;
// Backspace or face button 2 erases, Shift or select switches to small letters.
#include <vector>

#include "game/objects/profile/profile_objects.h"
#include "game/scripts/profile/menu_notice.h"

using namespace game;
using namespace game::profile;

namespace {

// Input flag: the pad button of slot `incontrol` went down this step or, failing that, the key.
bool Flag(const bdl::Ctx& c, double button, double key) {
  if (bdl::Truth(c.Call(F::gamepad_button_check_pressed, GetGlobal(V::incontrol), bdl::Value(button)))) return true;
  return bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(key)));
}

bdl::Value Cell(CInstance* self, const RValue& column, const RValue& row) {
  bdl::Value columnArray, cell;
  bdl::GetVarElement(self, Var(V::a_letters), bdl::Value(column).AsInt32(), columnArray);
  bdl::GetElement(columnArray, bdl::Value(row).AsInt32(), cell);
  return cell;
}

// A capital A to Z as its small letter (the code plus 32); anything else as it is.
bdl::Value SmallLetter(CInstance* self, CInstance* other, const RValue& character) {
  const bdl::Ctx c{self, other};
  const bdl::Value code = c.Call(F::ord, character);
  if (!(code >= 65.0 && code <= 90.0)) return character;
  SetMy(self, V::uniCode, code + 32.0);
  return c.Call(F::chr, My(self, V::uniCode));
}

}  // namespace

void bdl_Object_obj_name_creator_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_name_creator_Create_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kEmpty(""), kLetters("ABCDEFGHIJKLMNOPQRSTUVWXYZ   "), kOk("OK"), kMark("_");
  BDL_LINE(1);
  for (V flag : {V::PL, V::PR, V::PU, V::PD, V::POK, V::PCAN, V::PSEL}) SetGlobal(flag, false);
  BDL_LINE(2);
  SetMy(self, V::currentName, kEmpty);
  SetMy(self, V::letterString, kLetters);
  SetMy(self, V::xLetters, 10.0);
  SetMy(self, V::yLetters, 3.0);
  SetMy(self, V::charCount, 1.0);
  SetMy(self, V::gridX, 0.0);
  SetMy(self, V::gridY, 0.0);
  SetMy(self, V::showLowerCase, false);
  SetMy(self, V::spritenumber, 1.0);
  SetMy(self, V::flickerPrevText, kMark);
  SetMy(self, V::flickerTextIsOn, false);
  SetMy(self, V::flickerTextTimeMax, 30.0);
  SetMy(self, V::flickerTextTime, 0.0);
  BDL_LINE(3);
  // Filled row by row; each column is an array of its rows.
  const int columns = My(self, V::xLetters).AsInt32(), rows = My(self, V::yLetters).AsInt32();
  std::vector<bdl::Value> grid;
  for (int column = 0; column < columns; ++column) grid.push_back(bdl::NewArray(rows));
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      if (My(self, V::charCount) > 29.0) {
        bdl::SetElement(grid[column], row, kOk);
      } else {
        bdl::SetElement(grid[column], row, c.Call(F::string_char_at, My(self, V::letterString), My(self, V::charCount)));
      }
      AddMy(self, V::charCount, 1.0);
    }
  for (int column = 0; column < columns; ++column) bdl::SetVarElement(self, Var(V::a_letters), column, grid[column]);
}

void bdl_Object_obj_name_creator_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_name_creator_Step_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kOk("OK");
  BDL_LINE(1);
  SetGlobal(V::PL, Flag(c, 32783, 37));
  SetGlobal(V::PR, Flag(c, 32784, 39));
  SetGlobal(V::PU, Flag(c, 32781, 38));
  SetGlobal(V::PD, Flag(c, 32782, 40));
  SetGlobal(V::POK, Flag(c, 32769, 13));
  SetGlobal(V::PCAN, Flag(c, 32770, 8));
  SetGlobal(V::PSEL, Flag(c, 32777, 16));
  BDL_LINE(2);
  const bdl::Value columns = My(self, V::xLetters), rows = My(self, V::yLetters);
  if (bdl::Truth(GetGlobal(V::PL)))
    SetMy(self, V::gridX, My(self, V::gridX) - 1.0 < 0.0 ? columns - 1.0 : My(self, V::gridX) - 1.0);
  if (bdl::Truth(GetGlobal(V::PR)))
    SetMy(self, V::gridX, My(self, V::gridX) + 1.0 < columns ? My(self, V::gridX) + 1.0 : bdl::Value(0.0));
  if (bdl::Truth(GetGlobal(V::PU)))
    SetMy(self, V::gridY, My(self, V::gridY) - 1.0 < 0.0 ? rows - 1.0 : My(self, V::gridY) - 1.0);
  if (bdl::Truth(GetGlobal(V::PD)))
    SetMy(self, V::gridY, My(self, V::gridY) + 1.0 < rows ? My(self, V::gridY) + 1.0 : bdl::Value(0.0));
  BDL_LINE(3);
  if (bdl::Truth(GetGlobal(V::POK))) {
    bdl::Value character = Cell(self, My(self, V::gridX), My(self, V::gridY));
    const bool confirm = character == kOk;
    if (confirm) {
      BDL_LINE(4);
      const bdl::Value card = My(self, V::charToName);
      SetOn(self, other, card, V::username, My(self, V::currentName));
      bool written = true;
      BDL_WITH(card) {
        c.Run(bdl_Script_scr_hurtsound, Sound(kConfirmSound));
        SetGlobal(V::globalusername, My(self, V::username));
        SetMy(self, V::name, FileName(c, My(self, V::profile), UnlocksSuffix()));
        c.Run(bdl_Script_scr_unlocks_save_initialize);
        written = bdl::Truth(c.Run(bdl_Script_scr_unlocks_save));
      }
      // The card shows the name either way; a file that could not be written is said on screen,
      // since the name is gone at the next start.
      static const bdl::ConstString kNotWritten("Could not save the profile! The save folder cannot be written.");
      if (!written) ShowNotice(kNotWritten, kNoticeRed);
      c.Call(F::instance_destroy);
    }
    BDL_LINE(5);
    SetMy(self, V::letterCount, c.Call(F::string_length, My(self, V::currentName)));
    if (My(self, V::letterCount) == kMaxNameLetters) c.Run(bdl_Script_scr_hurtsound, Sound(kEraseSound));
    if (!confirm && My(self, V::letterCount) < kMaxNameLetters) {
      if (bdl::Truth(My(self, V::showLowerCase))) character = SmallLetter(self, other, character);
      c.Run(bdl_Script_scr_hurtsound, Sound(kLetterSound));
      SetMy(self, V::currentName, My(self, V::currentName) + character);
    }
  }
  BDL_LINE(6);
  if (bdl::Truth(GetGlobal(V::PCAN))) {
    SetMy(self, V::letterCount, c.Call(F::string_length, My(self, V::currentName)));
    if (My(self, V::letterCount) >= 1.0) {
      c.Run(bdl_Script_scr_hurtsound, Sound(kEraseSound));
      SetMy(self, V::currentName,
            c.Call(F::string_delete, My(self, V::currentName), My(self, V::letterCount), bdl::Value(1.0)));
    }
  }
  BDL_LINE(7);
  if (bdl::Truth(GetGlobal(V::PSEL))) {
    c.Run(bdl_Script_scr_hurtsound, Sound(kCaseSound));
    SetMy(self, V::showLowerCase, !bdl::Truth(My(self, V::showLowerCase)));
  }
}

void bdl_Object_obj_name_creator_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_name_creator_Draw_64");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kMark("_"), kEmpty("");
  BDL_LINE(1);
  if (My(self, V::spritenumber) > 8.0) SetMy(self, V::spritenumber, 1.0);
  const int marker = My(self, V::spritenumber).AsInt32();
  if (marker >= 1 && marker <= 8) SetMy(self, V::sprite, Sprite(kClassSprites[marker - 1]));
  BDL_LINE(2);
  const bdl::Value midX = Own(self, V::room_width) / 2.0, midY = Own(self, V::room_height) / 2.0;
  const bdl::Value teal(8421376.0), alpha(0.75), zero(0.0);
  c.Call(F::draw_sprite_ext, Sprite(kPanelSprite), zero, midX - 20.0, midY - 160.0, bdl::Value(6.0), bdl::Value(1.0),
         zero, teal, alpha);
  c.Call(F::draw_sprite_ext, Sprite(kPanelSprite), zero, midX - 20.0, midY + 30.0, bdl::Value(9.25),
         bdl::Value(2.75), zero, teal, alpha);
  BDL_LINE(3);
  // The grid's font is its own: the font it found is given back at the end, so that the profile
  // cards drawn after the grid has gone keep theirs.
  const bdl::Value foundFont = c.Call(F::draw_get_font);
  c.Call(F::draw_set_font, AssetRef(kMenuFont, REFTYPE_FONT));
  SetMy(self, V::fontSize, c.Call(F::font_get_size, AssetRef(kMenuFont, REFTYPE_FONT)));
  SetMy(self, V::BUFFER, c.Call(F::ceil, My(self, V::fontSize) * 5.0 / 2.0));
  SetMy(self, V::startY, 60.0);
  SetMy(self, V::startX, 150.0);
  c.Call(F::draw_set_halign, zero);
  c.Call(F::draw_set_valign, zero);
  BDL_LINE(4);
  SubMy(self, V::flickerTextTime, 1.0);
  if (My(self, V::flickerTextTime) <= 0.0) {
    SetMy(self, V::flickerTextIsOn, !bdl::Truth(My(self, V::flickerTextIsOn)));
    SetMy(self, V::flickerTextTime, My(self, V::flickerTextTimeMax));
  }
  SetMy(self, V::flickerPrevText, bdl::Truth(My(self, V::flickerTextIsOn)) ? kMark : kEmpty);
  BDL_LINE(5);
  c.Run(bdl_Script_scr_outline_text_size, My(self, V::startX), My(self, V::startY),
        My(self, V::currentName) + My(self, V::flickerPrevText), zero, bdl::Value(2.5));
  BDL_LINE(6);
  SetMy(self, V::startY, 200.0);
  SetMy(self, V::startX, 60.0);
  double counter = 1;
  const int columns = My(self, V::xLetters).AsInt32(), rows = My(self, V::yLetters).AsInt32();
  const bdl::Value size = My(self, V::fontSize);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      bdl::Value text = Cell(self, bdl::Value(double(column)), bdl::Value(double(row)));
      if (bdl::Truth(My(self, V::showLowerCase)) && counter <= 26) text = SmallLetter(self, other, text);
      const bdl::Value x = My(self, V::startX) + double(column) * size * 4.5;
      const bdl::Value y = My(self, V::startY) + double(row) * (size + My(self, V::BUFFER));
      c.Call(F::draw_set_halign, zero);
      c.Call(F::draw_set_valign, zero);
      c.Run(bdl_Script_scr_outline_text_size, x, y, text, zero, bdl::Value(2.5));
      if (My(self, V::gridX) == double(column) && My(self, V::gridY) == double(row))
        c.Call(F::draw_sprite_ext, My(self, V::sprite), zero, x - 16.0, y + 16.0, bdl::Value(-1.0), bdl::Value(1.0),
               zero, bdl::Value(16777215.0), bdl::Value(1.0));
      counter += 1;
    }
  c.Call(F::draw_set_font, foundFont);
}
