// scr_draw_gun_in_hand(sprite, frame, dx, dy, xscale, yscale, tilt): places the hand by the facing
// (mirrored to the left, the tilt turned into a drawing angle) and draws the sprite there while
// the player stands still. A facing other than the four axes keeps the previous placement; with
// none made yet nothing is drawn.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_draw_gun_in_hand, 7) {
  BDL_SCRIPT("bdl_Script_scr_draw_gun_in_hand", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  const bdl::Value direction = Own(self, V::direction);
  const RValue& tilt = bdl::Arg(argc, argv, 6);
  struct Placement {
    double facing, dx, dy, dirx;
    bool setsDiry;
  };
  static const Placement kPlacements[] = {
      {0, 16, 7, 1, false}, {90, 6, -7, 1, true}, {180, -16, 7, -1, false}, {270, 0, 16, 1, true}};
  for (const Placement& p : kPlacements) {
    if (direction != p.facing) continue;
    SetMy(self, V::drawx, x + p.dx);
    SetMy(self, V::drawy, bdl::Add(y, p.dy));
    SetMy(self, V::drawdirx, p.dirx);
    if (p.setsDiry) SetMy(self, V::drawdiry, 1.0);
    if (p.facing == 0)
      SetMy(self, V::l, bdl::Sub(0.0, tilt));
    else if (p.facing == 180)
      SetMy(self, V::l, tilt);
    else
      SetMy(self, V::l, bdl::Sub(p.facing, bdl::Div(tilt, 2.0)));
  }
  BDL_LINE(2);  // only a player standing still shows what it holds
  if (My(self, V::drawx).Kind() == VALUE_UNDEFINED) return result;
  if (x == Own(self, V::xprevious) && y == Own(self, V::yprevious)) {
    c.Call(F::draw_sprite_ext, bdl::Arg(argc, argv, 0), bdl::Arg(argc, argv, 1),
           My(self, V::drawx) + bdl::Arg(argc, argv, 2), My(self, V::drawy) + bdl::Arg(argc, argv, 3),
           bdl::Arg(argc, argv, 4) * My(self, V::drawdirx), bdl::Arg(argc, argv, 5) * My(self, V::drawdiry),
           My(self, V::l), bdl::Value(16777215.0), Own(self, V::image_alpha));
  }
  return result;
}

GAME_BINDER(scr_draw_gun_in_hand)
