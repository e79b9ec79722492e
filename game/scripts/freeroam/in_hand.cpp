// What the free-roam player holds, drawn in its hand from the player's Draw event: the icon of the
// selected item (its frame of the item sheet) at a hand point beside the player chosen by the
// direction it faces. The hand pose (`drawx`, `drawy`, `drawdirx`, `drawdiry`, `l`) stays on the
// player between frames; a direction other than the four keeps the last pose, and before any
// pose nothing is drawn.
//
// scr_draw_item_in_hand(): any item but a sword. Facing left mirrors the icon, facing up or down
// turns it by 90 or 270 degrees; it shows only while the player stands still (no move since the
// last step, knock-back included), with the player's alpha, so it blinks with it.
//
// scr_draw_sword_in_hand(): a sword (ids 8 to 12), never mirrored but turned by the direction
// itself (180 facing left). It shows while the player stands still or spins (`cause` 3), moving or
// not.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

namespace {

// The hand pose of one direction; the vertical scale is kept where `keepsDiry` says so.
struct HandPose {
  double direction, dx, dy, dirx, diry;
  bool keepsDiry;
  double angle;
};
constexpr HandPose kHandPoses[] = {
    {0, 16, 7, 1, 1, true, 0},
    {90, 6, -7, 1, 1, false, 90},
    {180, -16, 7, -1, 1, true, 0},
    {270, 0, 16, 1, 1, false, 270},
};

const HandPose* PoseFacing(CInstance* self) {
  const bdl::Value direction = Own(self, V::direction);
  for (const HandPose& pose : kHandPoses)
    if (direction == pose.direction) return &pose;
  return nullptr;
}

void SetHandPoint(CInstance* self, const HandPose& pose) {
  SetMy(self, V::drawx, Own(self, V::x) + pose.dx);
  SetMy(self, V::drawy, Own(self, V::y) + pose.dy);
}

bool StandsStill(CInstance* self) {
  return Own(self, V::x) == Own(self, V::xprevious) && Own(self, V::y) == Own(self, V::yprevious);
}

// The icon of the held item at the hand point with the given scales and turn. A player that has
// faced none of the four ways since it was made has no hand point yet and shows nothing.
void DrawHeld(CInstance* self, CInstance* other, const RValue& id, const RValue& xscale, const RValue& yscale) {
  const bdl::Ctx c{self, other};
  if (My(self, V::drawx).Kind() == VALUE_UNDEFINED) return;
  c.Call(F::draw_sprite_ext, Sprite(freeroam_asset::kItemSheet), id, My(self, V::drawx), My(self, V::drawy), xscale,
         yscale, My(self, V::l), bdl::Value(colour::kWhite), Own(self, V::image_alpha));
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_draw_item_in_hand, 1) {
  BDL_SCRIPT("bdl_Script_scr_draw_item_in_hand", 1);
  const bdl::Value id = SlotGet(Slot::kId, Selected());
  if (IsSword(id)) return result;
  BDL_LINE(2);
  if (const HandPose* pose = PoseFacing(self)) {
    SetHandPoint(self, *pose);
    SetMy(self, V::drawdirx, pose->dirx);
    if (!pose->keepsDiry) SetMy(self, V::drawdiry, pose->diry);
    SetMy(self, V::l, pose->angle);
  }
  BDL_LINE(3);
  if (StandsStill(self)) DrawHeld(self, other, id, My(self, V::drawdirx), My(self, V::drawdiry));
  return result;
}

GAME_BINDER(scr_draw_item_in_hand)

BDL_DIRECT_SCRIPT(bdl_Script_scr_draw_sword_in_hand, 1) {
  BDL_SCRIPT("bdl_Script_scr_draw_sword_in_hand", 1);
  const bdl::Value id = SlotGet(Slot::kId, Selected());
  if (!IsSword(id)) return result;
  BDL_LINE(2);
  if (const HandPose* pose = PoseFacing(self)) SetHandPoint(self, *pose);
  BDL_LINE(3);
  SetMy(self, V::l, Own(self, V::direction));
  BDL_LINE(4);
  const bool spinning = My(self, V::cause) == 3.0;
  if (spinning || StandsStill(self)) DrawHeld(self, other, id, bdl::Value(1.0), bdl::Value(1.0));
  return result;
}

GAME_BINDER(scr_draw_sword_in_hand)
