// The card scripts every clickable card of the game shares: hover growth, activation input, drop
// shadow with the depth order of touching cards, and the description and price texts.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

GAME_SCRIPT(scr_shopSizeIni);
GAME_SCRIPT(scr_shopbuttons);
GAME_SCRIPT(scr_shop_shadow);
GAME_SCRIPT(scr_shopMessage);
GAME_SCRIPT(scr_growOnHover);
GAME_SCRIPT(scr_showreq);

namespace game::shop {
constexpr int32_t kShopParent = 267, kCursor = 228, kMessageAnchor = 146;
}  // namespace game::shop
