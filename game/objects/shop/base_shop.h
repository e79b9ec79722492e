// What the base shop's cards share beyond the shop's own card helpers: a lock of a given kind put
// in the card's place (held in `i`, its variables left to the caller), and the price line of a card
// sold in levels.
#pragma once
#include "game/objects/shop/shop_item.h"

namespace game::shop {

constexpr int32_t kBaseLock = 291, kBossLock = 292, kDefeated = 359;

// An instance of `object` at the card's place, kept in the card's `i` and returned; the caller sets
// its variables and then destroys the card.
bdl::Value PutLock(CInstance* self, CInstance* other, int32_t object);

// Below the top level: `price` followed by "  Current Level: " and the level; at the top level
// "MAX!  Current Level: " and the level; above it nothing.
void LevelPriceLine(CInstance* self, CInstance* other, const RValue& price, const RValue& level);

// The gold cards' line: "<realprice>G  Current Level: <level>" below the top, the MAX! line at it,
// and an empty line above it; drawn at the price place in every case.
void GoldPriceLine(CInstance* self, CInstance* other, const RValue& level);

// An outlined text beside the card, 25 pixels left of it and `up` pixels above it: the description
// goes 65 up, the line under it 45 up.
void TextBeside(CInstance* self, CInstance* other, const RValue& text, double up);
constexpr double kDescriptionUp = 65, kLineUp = 45;

// The card's shadow and itself, and while it is pointed at its description beside it; true then.
bool DrawDescribedBeside(CInstance* self, CInstance* other, const RValue& description);

}  // namespace game::shop
