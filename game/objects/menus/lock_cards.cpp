// The cards that stand in for what may not be bought yet: the level lock (the item's picture under
// a dark veil, the required level and its texts), the far lock it becomes when the level is more
// than five above the players', the class lock and the plain locked card. The card back's first
// frame carries "? ? ?", the face of a card that hides what it is; the level lock lays its picture
// on the second, blank frame, and a lock whose creator gave it no picture of its own (its picture
// is the card back) shows that blank frame too, so that nothing lies under its requirement.
#include "game/scripts/shop/shop_scripts.h"

using namespace game;

namespace {

constexpr int32_t kFarLockObject = 318;
constexpr int32_t kCardBack = 715, kLockOverlaySprite = 718;
constexpr double kHiddenFace = 0, kBlankBack = 1;
constexpr double kLockWhite = 16777215, kLockBlack = 0, kFarLockSpan = 5;

// At the card's own scale: a card that grows on hover (the "? ? ?" card) grows as its hit area and
// hover mark do; a level lock keeps the scale it was made at.
void LockCardSprite(CInstance* self, CInstance* other, const RValue& sprite, double frame, double colour,
                    double alpha) {
  const bdl::Ctx c{self, other};
  c.Call(F::draw_sprite_ext, sprite, bdl::Value(frame), Own(self, V::x), Own(self, V::y), Own(self, V::image_xscale),
         Own(self, V::image_yscale), bdl::Value(0.0), bdl::Value(colour), bdl::Value(alpha));
}

bool LockCardHovered(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  return bdl::Truth(c.Call(F::place_meeting, x, y, Object(shop::kCursor)));
}

// The text a lock's requirement starts as, until its creator names the level.
const RValue& UnknownLevel() {
  static const bdl::ConstString kUnknownLevel("?");
  return kUnknownLevel;
}

// "Locked!" at the description place and "Level <required> Required!" at the price place.
void LockCardTexts(CInstance* self, CInstance* other, const RValue& required) {
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kLocked("Locked!"), kLevel("Level "), kRequired(" Required!");
  c.Run(bdl_Script_scr_shopMessage, kLocked, bdl::Value(1.0));
  const bdl::Value text = kLevel + c.Call(F::string, required) + kRequired;
  c.Run(bdl_Script_scr_shopMessage, text, bdl::Value(0.0));
}

// What a level lock's hover names: its text, or, where its creator set only the requirement (the
// base, a boss contract, the EMP and the tower mod, whose requirement may be a text such as "10
// Player, And Gunman lvl 4"), the requirement itself rather than the "?" its text starts as.
bdl::Value Requirement(CInstance* self) {
  const bdl::Value text = My(self, V::reqlvltext);
  return text == bdl::Value(UnknownLevel()) ? My(self, V::reqlvl) : text;
}

void LockCardStart(CInstance* self, CInstance* other) {
  SetMy(self, V::reqlvl, 1.0);
  SetMy(self, V::reqlvltext, UnknownLevel());
  SetMy(self, V::color, kLockWhite);
}

}  // namespace

void bdl_Object_obj_locked_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_locked_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::reqlvl, 1.0);
  SetMy(self, V::dispSprite, Own(self, V::sprite_index));
  SetMy(self, V::reqlvltext, UnknownLevel());
  SetMy(self, V::color, kLockWhite);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_shopSizeIni);
  SetMy(self, V::drawOverlay, true);
}

void bdl_Object_obj_locked_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_locked_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Run(bdl_Script_scr_shop_shadow);
  BDL_LINE(2);
  const bdl::Value picture = My(self, V::dispSprite);
  LockCardSprite(self, other, Sprite(kCardBack), kBlankBack, My(self, V::color).AsReal(), 1);
  LockCardSprite(self, other, picture, picture == Sprite(kCardBack) ? kBlankBack : 0, kLockWhite, 1);
  LockCardSprite(self, other, Sprite(kCardBack), kBlankBack, kLockBlack, 0.4);
  BDL_LINE(3);
  if (LockCardHovered(self, other)) LockCardTexts(self, other, Requirement(self));
  BDL_LINE(4);
  c.Run(bdl_Script_scr_showreq, My(self, V::reqlvl));
  // A level far out of reach shows as a faint card that hides the picture and the level.
  BDL_LINE(5);
  if (My(self, V::reqlvl) > GetGlobal(V::playerlvl) + kFarLockSpan) {
    c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kFarLockObject));
    c.Call(F::instance_destroy);
  }
}

// The lock overlay at the card's size; a level lock neither grows nor lights up on hover.
void bdl_Object_obj_locked_Draw_73(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_locked_Draw_73");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (!bdl::Truth(My(self, V::drawOverlay))) return;
  const bdl::Value size = My(self, V::size);
  c.Call(F::draw_sprite_ext, Sprite(kLockOverlaySprite), bdl::Value(0.0), Own(self, V::x), Own(self, V::y), size, size,
         bdl::Value(0.0), bdl::Value(kLockWhite), bdl::Value(0.75));
}

void bdl_Object_obj_lockedTrans_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_lockedTrans_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  LockCardStart(self, other);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_shopSizeIni);
}

void bdl_Object_obj_lockedTrans_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_lockedTrans_Draw_0");
  BDL_LINE(1);
  LockCardSprite(self, other, Sprite(kCardBack), kHiddenFace, My(self, V::color).AsReal(), 0.25);
  BDL_LINE(2);
  if (LockCardHovered(self, other)) LockCardTexts(self, other, My(self, V::reqlvltext));
}

// A class lock stops the round counter short of ending a round while it stands.
void bdl_Object_obj_class_locked_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_class_locked_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetGlobal(V::req, 9001.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_shopSizeIni);
}

void bdl_Object_obj_class_locked_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_class_locked_Draw_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kText("Beat game on normal or harder");
  BDL_LINE(1);
  c.Run(bdl_Script_scr_shop_shadow);
  c.Call(F::draw_self);
  BDL_LINE(2);
  if (LockCardHovered(self, other))
    c.Run(bdl_Script_scr_outline_text, Own(self, V::x) - 25.0, Own(self, V::y) - 65.0, kText);
}

void bdl_Object_obj_very_locked_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_very_locked_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetOwn(self, V::image_speed, 0.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_shopSizeIni);
}

void bdl_Object_obj_very_locked_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_very_locked_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::draw_self);
}
