/*
 * Helpers the buy cards call from their Step and Draw events, working on the calling instance's
 * variables and the globals. In Step a card sets `price`, often through ByLevel, and RoundPrice
 * derives the `realprice` that the purchase tests and price texts read. In Draw the hover result
 * decides whether price texts follow.
 */
#include "game/objects/shop/shop_item.h"

namespace game::shop {

namespace {
// The colour is a pointer so that null can mean no tint, which a number could not: 0 is black.
void Lock(CInstance* self, CInstance* other, const RValue& level, const double* colour) {
  const bdl::Ctx c{self, other};
  const bdl::Value lock = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kLockedCard));
  SetMy(self, V::i, lock);
  if (colour) SetOn(self, other, lock, V::color, *colour);
  SetOn(self, other, lock, V::reqlvl, level);
  SetOn(self, other, lock, V::reqlvltext, level);
  SetOn(self, other, lock, V::dispSprite, Own(self, V::sprite_index));
  c.Call(F::instance_destroy);
}
}  // namespace

void LockInPlace(CInstance* self, CInstance* other, const RValue& level) { Lock(self, other, level, nullptr); }
void LockInPlace(CInstance* self, CInstance* other, const RValue& level, double colour) {
  Lock(self, other, level, &colour);
}

void MarkSoldOut(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  // Maxed cards call this in every Step, so without the overlap test markers would pile up.
  if (!bdl::Truth(c.Call(F::place_meeting, x, y, Object(kMaxFlames))))
    c.Run(bdl_Script_instance_create, x, y, Object(kMaxFlames));
}

void PurchaseSound(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Call(F::audio_play_sound, Sound(kPurchaseSound), bdl::Value(1.0), Bool(false));
}

bdl::Value Dollars(CInstance* self, CInstance* other, const RValue& amount) {
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kDollar("$"), kComma(",");
  // An amount of 15000 becomes "$15,000".
  return kDollar + c.Run(bdl_Script_scr_addcommas, c.Call(F::string, amount), kComma, bdl::Value(3.0));
}

bdl::Value Text(CInstance* self, CInstance* other, const RValue& value) {
  const bdl::Ctx c{self, other};
  return c.Call(F::string, value);
}

bool DrawDescribed(CInstance* self, CInstance* other, const RValue& description) {
  menu::ShadowAndSelf(self, other);
  if (!menu::Hovered(self, other)) return false;
  menu::HoverText(self, other, description, true);
  return true;
}

bdl::Value CursorDepth(CInstance* self, CInstance* other) { return Get(self, other, Object(kCursor), V::depth); }

void ByLevel(CInstance* self, V variable, const RValue& level, const Row* rows, size_t count) {
  // The scan runs past a match, so the last of duplicate levels wins. With the gun's prices, level
  // 3 gives 500, while level 10 has no row and keeps the earlier price.
  for (size_t k = 0; k < count; ++k)
    if (bdl::Value(level) == rows[k].level) SetMy(self, variable, rows[k].value);
}

void RoundPrice(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  // Needs this step's `price` set first: 250 at a modifier of 0.9 gives 225.
  SetMy(self, V::realprice, c.Call(F::round, My(self, V::price) * GetGlobal(V::shopmodifier)));
}

bool BulkKeyHeld(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  // The pad is asked only when Shift is up.
  return bdl::Truth(c.Call(F::keyboard_check, bdl::Value(kShiftKey))) ||
         bdl::Truth(c.Call(F::gamepad_button_check, GetGlobal(V::incontrol), bdl::Value(kSecondFace)));
}

}  // namespace game::shop
