// What the class-select objects share: the class-switch buttons, the class
// cards, the player cards and the highlights are families whose members differ
// only in their player or class.
#pragma once
#include "game/scripts/class_select/class_select.h"
#include "game/scripts/menu/menu_scripts.h"

void bdl_Object_obj_choose_parent_Create_0(CInstance* self, CInstance* other);

namespace game::classsel {

// The class-switch button of player n: its sprite shows classes 1 to 5; a click
// steps the class.
inline void SwitchButtonStep(CInstance* self, CInstance* other, int n) {
  static constexpr int32_t kSwitchSprites[5] = {263, 258, 261, 252, 256};
  const bdl::Value cls = GetGlobal(PlayerAt(n).chr);
  for (int c = 1; c <= 5; ++c)
    if (cls == double(c)) SetOwn(self, V::sprite_index, Sprite(kSwitchSprites[c - 1]));
}
inline void SwitchButtonClick(int n) {
  bdl::Value cls = GetGlobal(PlayerAt(n).chr);
  bdl::AddTo(cls, 1.0);
  SetGlobal(PlayerAt(n).chr, cls);
}
// True while the mouse is within 5 pixels of the button.
inline bool SwitchButtonHovered(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  return c.Call(F::distance_to_point, Own(self, V::mouse_x), Own(self, V::mouse_y)) < 5.0;
}
// Players 2 to 4 show their hint on the GUI layer, at the button's room
// position.
inline void SwitchButtonHint(CInstance* self, CInstance* other, const RValue& text) {
  const bdl::Ctx c{self, other};
  if (!SwitchButtonHovered(self, other)) return;
  c.Call(F::draw_text, Own(self, V::x) - 25.0, Own(self, V::y) - 65.0, c.Call(F::string_hash_to_newline, text));
}

// A card's touch by player n's cursor: the player's class is the card's, every
// step of overlap.
inline void CardTouch(int n, double cls) { SetGlobal(PlayerAt(n).chr, cls); }

// A lockable card's face: the open picture while its flag equals true, else the
// locked one; then the cards' common start values.
inline void LockableCardCreate(CInstance* self, CInstance* other, V flag, int32_t open, int32_t locked, bool front) {
  const bool isOpen = GetGlobal(flag) == Bool(true);
  SetOwn(self, V::sprite_index, Sprite(isOpen ? open : locked));
  if (front) SetOwn(self, V::depth, 1.0);
  bdl_Object_obj_choose_parent_Create_0(self, other);
}

// Player n's highlight: unconfirmed as the screen opens, gone when the player
// does not play.
inline void HighlightCreate(CInstance* self, CInstance* other, int n) {
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_alpha, 1.0);
  SetMy(self, V::dir, -1.0);
  SetGlobal(PlayerAt(n).confirmed, false);
  // The rest of the event still runs on the destroyed instance.
  if (n > 1 && GetGlobal(V::players) < double(n)) c.Call(F::instance_destroy);
  SetMy(self, V::sizeDefault, 1.0);
  SetMy(self, V::size, My(self, V::sizeDefault));
  SetMy(self, V::sizeDif, 0.25);
}
inline void HighlightStep(CInstance* self, CInstance* other, int n) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_characterCursorMove, GetGlobal(PlayerAt(n).chr), GetGlobal(PlayerAt(n).confirmed));
}

// Player n's free cursor (members 2 to 4 are gone when the player does not
// play).
inline void CursorCreate(CInstance* self, CInstance* other, int n) {
  const bdl::Ctx c{self, other};
  if (GetGlobal(V::players) < double(n)) c.Call(F::instance_destroy);
}
inline void CursorStep(CInstance* self, CInstance* other, int n, TScriptRoutine control) {
  const bdl::Ctx c{self, other};
  c.Run(control);
  SetOwn(self, V::x, GetGlobal(PlayerAt(n).x));
  SetOwn(self, V::y, GetGlobal(PlayerAt(n).y));
}

// The class table of the player cards: portrait, card colour and unlock flag
// (V::kCount: none).
struct PlayerCardLook {
  double cls;
  int32_t portrait;
  double colour;
  V flag;
};
inline const PlayerCardLook* PlayerCardLookOf(const RValue& cls) {
  static const PlayerCardLook kLooks[] = {
      {1, 367, 32768, V::kCount},       {2, 398, 8388736, V::kCount},     {3, 386, 16711680, V::kCount},
      {4, 391, 8421376, V::kCount},     {5, 407, 16777215, V::dunlocked}, {6, 422, 16711935, V::snunlocked},
      {7, 433, 65535, V::sunlocked},    {8, 458, 255, V::munlocked},      {9, 464, 128, V::spunlocked},
      {10, 474, 8388608, V::nunlocked}, {11, 480, 4235519, V::punlocked},
  };
  for (const PlayerCardLook& look : kLooks)
    if (bdl::Equal(cls, look.cls)) return &look;
  return nullptr;
}
constexpr int32_t kPlayerCardSprite = 265, kDefaultPortrait = 367;
// The portrait stands on the right end of the card's tinted band, from the card's place: clear of
// the class's page, whose lines start left of the card's middle and end short of it, and of the
// ratings below the card (a portrait under the card's middle lay under a page's third line).
constexpr double kPortraitRight = 96, kPortraitDown = 38;

// White, or black while the class has an unlock flag that does not equal true.
inline double PortraitTint(const PlayerCardLook& look) {
  return look.flag != V::kCount && GetGlobal(look.flag) != Bool(true) ? kBlack : kWhite;
}

// Player n's card: nothing while fewer than n play; else the card in the
// class's colour, the portrait on it and the class's page. A class without
// a row keeps the last look.
inline void PlayerCardDraw(CInstance* self, CInstance* other, int n) {
  const bdl::Ctx c{self, other};
  if (n > 1 && GetGlobal(V::players) < double(n)) return;
  if (const PlayerCardLook* look = PlayerCardLookOf(GetGlobal(PlayerAt(n).chr))) {
    SetMy(self, V::sprite, Sprite(look->portrait));
    SetMy(self, V::backcol, look->colour);
    SetMy(self, V::playercol, PortraitTint(*look));
  }
  SetOwn(self, V::sprite_index, Sprite(kPlayerCardSprite));
  const bdl::Value zero(0.0), x = Own(self, V::x), y = Own(self, V::y);
  const bdl::Value xscale = Own(self, V::image_xscale), yscale = Own(self, V::image_yscale),
                   angle = Own(self, V::image_angle), alpha = Own(self, V::image_alpha);
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), zero, x, y, xscale, yscale, angle, My(self, V::backcol),
         alpha);
  c.Call(F::draw_sprite_ext, My(self, V::sprite), zero, bdl::Add(x, kPortraitRight), bdl::Add(y, kPortraitDown), xscale,
         yscale, angle, My(self, V::playercol), alpha);
  static constexpr TScriptRoutine kSlotPages[4] = {bdl_Script_scr_char_stats, bdl_Script_scr_char_stats2,
                                                   bdl_Script_scr_char_stats3, bdl_Script_scr_char_stats4};
  c.Run(kSlotPages[n - 1]);
}

}  // namespace game::classsel
