// The card scripts every clickable card of the game shares: hover growth, activation input, drop
// shadow with the depth order of touching cards, and the description and price texts.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

GAME_DIRECT_SCRIPT(scr_shopSizeIni, 1);
GAME_DIRECT_SCRIPT(scr_shopbuttons, 1);
GAME_DIRECT_SCRIPT(scr_shop_shadow, 1);
GAME_SCRIPT(scr_shopMessage);
GAME_DIRECT_SCRIPT(scr_growOnHover, 4);
GAME_DIRECT_SCRIPT(scr_showreq, 1);

namespace game::shop {
constexpr int32_t kShopParent = 267, kCursor = 228, kMessageAnchor = 146;

// The start values of a card (a shop item or a menu button made like one): its animation speed,
// depth 30, the item fields of a free one-level item with no press yet, and its hover growth
// resting at its placed size.
inline void CardStart(CInstance* self, CInstance* other, double imageSpeed) {
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_speed, imageSpeed);
  SetMy(self, V::reqlvl, 0.0);
  SetMy(self, V::maxlevel, 1.0);
  SetOwn(self, V::depth, 30.0);
  SetMy(self, V::price, 1.0);
  SetMy(self, V::realprice, 1.0);
  SetMy(self, V::f, false);
  SetMy(self, V::buy, false);
  c.Run(bdl_Script_scr_shopSizeIni);
}
}  // namespace game::shop
