// What the shop's buy cards share beyond the card scripts: the level lock a card gives way to, the
// sold-out marker it places on itself, the purchase sound and the money and gold texts of its price
// line. Hover and activation are the menu buttons' (menu::Hovered, menu::Pressed).
#pragma once
#include "game/objects/menus/menu_buttons.h"

namespace game::shop {

constexpr int32_t kLockedCard = 289, kMaxFlames = 355, kPurchaseSound = 5;
constexpr double kWhite = 16777215, kSilver = 12632256;

// The shop's own pictures, by pinned index (content/sprites.json).
namespace spr {
constexpr int32_t kSpawnSpeed = 741, kMaxFlames = 748, kMerchantIdle = 749, kMerchantBlink = 750,
                  kMerchantReaction = 751, kMerchantStand = 752, kPayButton = 755;
}  // namespace spr

// Gives way to a level lock: an obj_locked at the card's place (held in `i`) that shows `level` and
// the card's picture, tinted `colour`; then the card is destroyed. The calling event runs on.
void LockInPlace(CInstance* self, CInstance* other, const RValue& level);
void LockInPlace(CInstance* self, CInstance* other, const RValue& level, double colour);

// One sold-out marker on the card: made only while none overlaps it.
void MarkSoldOut(CInstance* self, CInstance* other);

// The purchase sound, once, at priority 1.
void PurchaseSound(CInstance* self, CInstance* other);

// An amount as the price lines write money: "$" and its digits grouped by three.
bdl::Value Dollars(CInstance* self, CInstance* other, const RValue& amount);

// A value as text.
bdl::Value Text(CInstance* self, CInstance* other, const RValue& value);

// The card's shadow and the card; while it is hovered, its description too. True when hovered.
bool DrawDescribed(CInstance* self, CInstance* other, const RValue& description);

// The depth of the menu cursor.
bdl::Value CursorDepth(CInstance* self, CInstance* other);

// One row of a card's table: the value that goes with a level.
struct Row {
  double level, value;
};

// `variable` takes the value of the row whose level equals `level`; no row leaves it alone.
void ByLevel(CInstance* self, V variable, const RValue& level, const Row* rows, size_t count);
template <size_t N>
void ByLevel(CInstance* self, V variable, const RValue& level, const Row (&rows)[N]) {
  ByLevel(self, variable, level, rows, N);
}

// `realprice` = round(`price` x `shopmodifier`).
void RoundPrice(CInstance* self, CInstance* other);

constexpr double kShiftKey = 16, kSecondFace = 32770;

// The bulk key, held: Shift, or the second face button of the menu pad.
bool BulkKeyHeld(CInstance* self, CInstance* other);

}  // namespace game::shop
