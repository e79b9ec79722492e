// The free-roam player's drawing. Draw, in the room: with a wall or floor in hand a block preview
// (a new one every frame, snapped to the 32-pixel grid) in the cell 64 pixels ahead; the item in
// hand behind the body when facing up; then, out of the revive pause, the stat panel above the
// head (layout 1), the body, and the item in hand in front of it for every other facing. The item
// is drawn only in the free-roam mode (`enemies_drop_items`) and with something in hand.
//
// Draw GUI, on the screen: the money and gold icons with their amounts rounded (the sandbox sign
// in their place in sandbox mode), the experience bar (blue, filled by xp / maxxp) with the level
// beside it at the experience anchor while one exists, and the stat panel at the top right
// (layout 2) or the bottom left (layout 3).
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;
namespace fa = game::freeroam::freeroam_asset;

namespace {

// Where the preview goes by facing; any other direction counts as facing right.
struct Ahead {
  double direction, dx, dy;
};
constexpr Ahead kPreviewAhead[] = {{0, 64, 0}, {180, -64, 0}, {90, 0, -64}, {270, 0, 64}};

void BlockPreview(CInstance* self, CInstance* other) {
  const bdl::Value direction = Own(self, V::direction);
  const Ahead* ahead = &kPreviewAhead[0];
  for (const Ahead& a : kPreviewAhead)
    if (direction == a.direction) ahead = &a;
  const bdl::Ctx c{self, other};
  SetMy(self, V::d,
        c.Run(bdl_Script_instance_create, Own(self, V::x) + ahead->dx, Own(self, V::y) + ahead->dy,
              Object(fa::kPlacePreview)));
  BDL_WITH(My(self, V::d)) {
    if (!bdl::Truth(c.Call(F::place_snapped, bdl::Value(32.0), bdl::Value(32.0))))
      c.Call(F::move_snap, bdl::Value(32.0), bdl::Value(32.0));
  }
}

bool Selects(CInstance* self, CInstance* other, double id) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Run(bdl_Script_scr_itemcheckselected, bdl::Value(id)));
}

// The sword and the item in hand, when the free-roam mode is on and the hand is not empty.
void HeldItem(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_draw_sword_in_hand);
  c.Run(bdl_Script_scr_draw_item_in_hand);
}
bool ShowsHeldItem() {
  return bdl::Truth(GetGlobal(V::enemies_drop_items)) && SlotGet(Slot::kId, Selected()) != kEmptySlot;
}

void PlayerStats(CInstance* self, CInstance* other, const RValue& x, const RValue& y) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_draw_playerstats, x, y, bdl::Value());
}

void OutlinedText(CInstance* self, CInstance* other, const RValue& x, const RValue& y, const RValue& text) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_outline_text, x, y, text, bdl::Value(colour::kWhite));
}

// One purse of the screen display: its icon, and the amount (or the sandbox sign) beside it.
struct Purse {
  int32_t icon;
  double iconY, textX, textY, signY;
  V amount;
};
const Purse kPurses[] = {{fa::kMoneyIcon, 20, 40, 10, 30, V::money}, {fa::kGoldIcon, 65, 45, 60, 75, V::gold}};

}  // namespace

void bdl_Object_obj_customplayer_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_customplayer_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (Selects(self, other, item::kWoodenWall) || Selects(self, other, item::kWoodenFloor)) BlockPreview(self, other);
  BDL_LINE(2);
  const bool facingUp = Own(self, V::direction) == 90.0;
  if (facingUp && ShowsHeldItem()) HeldItem(self, other);
  BDL_LINE(3);
  if (!(My(self, V::revivetime) <= 0.0)) return;
  if (GetGlobal(V::drawguimethod) == 1.0) PlayerStats(self, other, Own(self, V::x), Own(self, V::y) - 8.0);
  c.Call(F::draw_self);
  if (!(Own(self, V::direction) == 90.0) && ShowsHeldItem()) HeldItem(self, other);
}

void bdl_Object_obj_customplayer_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_customplayer_Draw_64");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const bool sandbox = bdl::Truth(GetGlobal(V::sandbox));
  for (const Purse& purse : kPurses) {
    c.Call(F::draw_sprite, Sprite(purse.icon), bdl::Value(1.0), bdl::Value(20.0), bdl::Value(purse.iconY));
    if (sandbox) {
      c.Call(F::draw_sprite, Sprite(fa::kSandboxSign), bdl::Value(0.0), bdl::Value(75.0), bdl::Value(purse.signY));
    } else {
      OutlinedText(self, other, bdl::Value(purse.textX), bdl::Value(purse.textY),
                   c.Call(F::string, c.Call(F::round, GetGlobal(purse.amount))));
    }
  }
  BDL_LINE(5);
  if (Exists(self, other, fa::kExpDisplay)) {
    SetMy(self, V::target, Nearest(self, other, fa::kExpDisplay));
    const bdl::Value anchor = My(self, V::target);
    const bdl::Value tx = Get(self, other, anchor, V::x), ty = Get(self, other, anchor, V::y);
    const bdl::Value blue(16711680.0);
    const bdl::Value filled = GetGlobal(V::xp) / GetGlobal(V::maxxp) * 100.0;
    c.Call(F::draw_healthbar, tx - 20.0, ty - 35.0, tx + 20.0, ty - 45.0, filled, bdl::Value(colour::kBlack), blue, blue,
           bdl::Value(0.0), Bool(true), Bool(true));
    OutlinedText(self, other, tx - 45.0, ty - 45.0, c.Call(F::string, GetGlobal(V::playerlvl)));
  }
  BDL_LINE(6);
  const bdl::Value method = GetGlobal(V::drawguimethod);
  const bdl::Value w = GetGlobal(V::RES_W), h = GetGlobal(V::RES_H);
  if (method == 2.0) PlayerStats(self, other, w - w / 9.0, bdl::Value(50.0));
  BDL_LINE(7);
  if (method == 3.0) PlayerStats(self, other, w / 4.0 - w / 6.0, h - h / 15.0);
}
